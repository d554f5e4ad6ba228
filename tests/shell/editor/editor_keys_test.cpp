// The editor's command keys on the built-in key map, and its menu's ring of 22 items.

#include <gtest/gtest.h>

#include <set>

#include "shell/editor/editor_app.h"
#include "shell/editor/editor_keys.h"

namespace {

TEST(EditorKeys, CommandKeysAreTheTableLessTheDeleteGoToAndPositionKeys) {
    const int commands[] = {0,  2,   3,   40, 59, 41, 42, 69,  70,  67, 68, 131, 132, 47, 48,  49,
                            50, 176, 177, 51, 52, 54, 53, 172, 173, 55, 88, 171, 56,  43, 191, 57,
                            45, 44,  46,  58, 63, 60, 61, 62,  147, 91, 92, 148, 160, 65, 12,  1};
    for (int entry : commands)
        EXPECT_EQ(shell::isEditorCommandKey(shell::editorEntryCode(entry), 0), 1) << entry;
    for (int code : {0x17, 0x10, 0x15})
        EXPECT_EQ(shell::isEditorCommandKey(code, 0), 1) << code;
    // The delete keys, go-to and the position report are no command keys.
    for (int entry : {36, 38, 188, 189})
        EXPECT_EQ(shell::isEditorCommandKey(shell::editorEntryCode(entry), 0), 0) << entry;
    EXPECT_EQ(shell::isEditorCommandKey(255, 0), 0);
    // Calculate counts only outside music mode, where its code types.
    EXPECT_EQ(shell::isEditorCommandKey(shell::editorEntryCode(90), 0), 1);
    EXPECT_EQ(shell::isEditorCommandKey(shell::editorEntryCode(90), 1), 0);
    // 'u' (the main menu's settings key) is typed, not a command.
    EXPECT_EQ(shell::isEditorCommandKey(u'u', 0), 0);
    EXPECT_EQ(shell::isEditorCommandKey(0, 0), 0);
}

TEST(EditorKeys, TheMenuWrapsBothWaysAndSelectGivesTheItemsCommand) {
    const int menu = shell::editorEntryCode(shell::kEdMenu);
    const int next = shell::editorEntryCode(shell::kEdNextChar);
    const int previous = shell::editorEntryCode(shell::kEdPreviousChar);
    EXPECT_EQ(shell::editorMenuKey(menu), 0);  // from 21 to 0
    EXPECT_EQ(shell::editorMenuKey(shell::kEdSelectKey), shell::editorEntryCode(shell::kEdSave));
    EXPECT_EQ(shell::editorMenuKey(previous), 0);  // to 21
    EXPECT_EQ(shell::editorMenuKey(shell::kEdSelectKey), shell::editorEntryCode(shell::kEdHelp));
    EXPECT_EQ(shell::editorMenuKey(previous), 0);
    EXPECT_EQ(shell::editorMenuKey(previous), 0);
    EXPECT_EQ(shell::editorMenuKey(previous), 0);  // 18, 19, 20 back: item 18
    EXPECT_EQ(shell::editorMenuKey(shell::kEdSelectKey),
              shell::editorEntryCode(shell::kEdNextVoice));
    EXPECT_EQ(shell::editorMenuKey(previous), 0);  // 17: the quick settings' own code
    EXPECT_EQ(shell::editorMenuKey(shell::kEdSelectKey), shell::kEdQuickSettings);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shell::editorMenuKey(next), 0);  // 18 .. 21, then 0
    EXPECT_EQ(shell::editorMenuKey(shell::kEdSelectKey), shell::editorEntryCode(shell::kEdSave));
    // Any other key comes back as it was.
    EXPECT_EQ(shell::editorMenuKey(u'a'), u'a');
}

}  // namespace
