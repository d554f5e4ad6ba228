// The editor document when memory runs out: a document that cannot be made leaves nothing behind,
// and an edit or undo whose record cannot be allocated changes neither the text nor the history.
// The nothrow operator new[] is replaced here, so this binary stands alone.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "shell/editor/editing_actions.h"
#include "shell/editor/undo_history.h"
#include "tests/shell/editor/test_document.h"

namespace {

int g_arraysLeft = -1;  // nothrow array allocations that may still succeed; -1 for no limit

// Lets `count` further nothrow array allocations succeed and fails the rest, for one scope.
class FailArrays {
public:
    explicit FailArrays(int count) { g_arraysLeft = count; }
    ~FailArrays() { g_arraysLeft = -1; }
    FailArrays(const FailArrays&) = delete;
    FailArrays& operator=(const FailArrays&) = delete;
};

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_arraysLeft == 0)
        return nullptr;
    if (g_arraysLeft > 0)
        --g_arraysLeft;
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

TEST(EditorOutOfMemory, ADocumentThatCannotBeMadeLeavesNothing) {
    for (int succeeding = 0; succeeding < 3; ++succeeding) {
        SCOPED_TRACE(succeeding);
        shell::EditorDocument doc;
        {
            FailArrays fail(succeeding);
            EXPECT_EQ(shell::initEditorDocument(doc, nullptr, nullptr), 0);
        }
        EXPECT_FALSE(doc.text || doc.lineUsed || doc.lineOrder || doc.lineLength);
        EXPECT_EQ(shell::insertCharAtCursor(doc, u'a', 0), 0);
        EXPECT_EQ(shell::documentLength(doc), 0);
        ASSERT_EQ(shell::initEditorDocument(doc, nullptr, nullptr), 1);
        shell::freeEditorDocument(doc);
    }
}

// The text, the number of records and the pending characters, to see that nothing moved.
struct Snapshot {
    std::u16string text;
    int undoTop;
    int32_t pending;
    bool operator==(const Snapshot& o) const {
        return text == o.text && undoTop == o.undoTop && pending == o.pending;
    }
};

Snapshot snapshot(const test::TestDocument& t) {
    return {t.text(), t.doc.undoTop, t.doc.pendingCount};
}

TEST(EditorOutOfMemory, EditsWithoutRoomForTheirRecordChangeNothing) {
    test::TestDocument t;
    test::TestDocument clip;
    t.setText(u"Ala ma kota");
    t.at(4);
    ASSERT_EQ(shell::typeCharOver(t.doc, u'M'), 1);  // a character pending
    const Snapshot before = snapshot(t);
    t.doc.blockStartColumn = 0;
    t.doc.blockEndColumn = 2;
    FailArrays fail(0);
    EXPECT_EQ(shell::typeChar(t.doc, u'x'), 0);  // the pending character cannot be saved
    EXPECT_EQ(shell::deleteForward(t.doc), 0);
    EXPECT_EQ(shell::deleteChars(t.doc, 3, 1), 0);
    EXPECT_EQ(shell::deleteMarkedBlock(t.doc), 0);
    EXPECT_EQ(shell::pasteBlock(t.doc, t.doc), 0);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 0);
    EXPECT_TRUE(snapshot(t) == before);
}

TEST(EditorOutOfMemory, AnUndoThatCannotRunKeepsItsRecord) {
    test::TestDocument t;
    t.setText(u"Ala ma kota");
    t.at(11);
    ASSERT_EQ(shell::typeChar(t.doc, u'!'), 1);
    {
        FailArrays fail(0);
        EXPECT_EQ(shell::undoLastEdit(t.doc), 0);
    }
    EXPECT_EQ(t.text(), u"Ala ma kota!");
    EXPECT_EQ(t.doc.undoTop, 0);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 625);
    EXPECT_EQ(t.text(), u"Ala ma kota");
}

}  // namespace
