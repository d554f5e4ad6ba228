// An editor document for a test: made on construction, freed on destruction, with its text set
// and read back in one call.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/editor/document_editing.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/text_runs.h"

namespace test {

class TestDocument {
public:
    TestDocument() { EXPECT_EQ(shell::initEditorDocument(doc, nullptr, nullptr), 1); }
    ~TestDocument() { shell::freeEditorDocument(doc); }
    TestDocument(const TestDocument&) = delete;
    TestDocument& operator=(const TestDocument&) = delete;

    // A new text without undo records, the cursor at its start.
    void setText(const std::u16string& text) {
        shell::clearEditorText(doc);
        EXPECT_EQ(shell::insertText(text.data(), doc, static_cast<int32_t>(text.size()), 0),
                  text.empty() ? 0 : 1);
        shell::cursorToOffset(doc, 0);
    }
    std::u16string text() const {
        std::u16string out(static_cast<std::size_t>(shell::documentLength(doc)), u'\0');
        EXPECT_TRUE(shell::copyRun(doc, 0, static_cast<int32_t>(out.size()), out.data()));
        return out;
    }
    int32_t cursor() const { return shell::cursorOffset(doc); }
    void at(int32_t offset) { ASSERT_TRUE(shell::cursorToOffset(doc, offset)); }

    shell::EditorDocument doc;
};

}  // namespace test
