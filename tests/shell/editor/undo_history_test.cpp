// Undo against a plain string model: random scripts of typing, typing over, delete runs, paste,
// cut and block deletion at random places (slot boundaries and the text's end among them), then
// undone to the start; and the history's own rules (the 99-character split, the 100 records,
// replacements undone in one step, when a key press continues a record).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "shell/editor/editing_actions.h"
#include "shell/editor/undo_history.h"
#include "tests/shell/editor/test_document.h"

namespace {

using test::TestDocument;

// Each random script runs in step on a plain string and on an editor document. Script draws the
// action, place and text; applyToModel gives the expected text or refusal; applyToDocument makes
// the matching editor calls, and runScript compares the two after each action. The block must be
// marked and the cursor placed before the editor acts, because its calls take neither. A second
// document stands beside the model's clipboard. The later tests drive one document at fixed
// offsets and read undoTop, the index of the newest record, which is -1 when there is none.
enum class Action { Type, Over, Delete, Backspace, Paste, Cut, DeleteBlock, Copy };

// The message each action's undo speaks.
int messageOf(Action action) {
    // Copy falls to the default too, but it should leave no record, and runScript asks for a
    // message only for steps that have some.
    switch (action) {
        case Action::Type:
            return 625;
        case Action::Over:
            return 626;
        case Action::Delete:
        case Action::Backspace:
            return 627;
        case Action::Paste:
            return 629;
        default:
            return 630;
    }
}

class Script {
public:
    // The seed fixes the whole script, so a seed named in a failure trace replays the same actions
    // with the same standard library.
    explicit Script(unsigned seed) : m_random(seed) {}

    // The distribution includes both ends, hence n - 1; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::u16string randomText(int length) {
        // Single \r and \n are drawn from here as well, so texts also hold unpaired ones, which
        // must count as one character each.
        static const std::u16string kChars = u"abcą  .\r\n\r\nzŻ\t";
        std::u16string text;
        while (static_cast<int>(text.size()) < length) {
            if (below(8) == 0)
                text += u"\r\n";
            else
                text += kChars[below(static_cast<int>(kChars.size()))];
        }
        // A pair can overshoot by one: at 4 of 5 characters it makes 6, and the cut leaves a lone
        // \r at the end.
        text.resize(length);
        return text;
    }

    int initialLength() {
        static const int kLengths[] = {0, 5, 998, 999, 1000, 1001, 1002, 1999, 2000, 2001};
        // One draw in three is any length from 0 to 2599; the others take a listed length, mostly
        // next to 1000 or 2000.
        return below(3) == 0 ? below(2600) : kLengths[below(10)];
    }

    // A place in a text of the length: its ends, slot boundaries or anywhere.
    int32_t place(int32_t length) {
        static const int32_t kPlaces[] = {999, 1000, 1001, 1999, 2000, 2001};
        switch (below(4)) {
            case 0:
                return below(2) ? 0 : length;
            case 1:
                // In a text shorter than the chosen place the clamp gives its end.
                return std::min(kPlaces[below(6)], length);
            default:
                return below(length + 1);
        }
    }

    // A run length, now and then long enough to split at 99 pending characters.
    int runLength() { return below(6) == 0 ? 90 + below(80) : 1 + below(25); }

private:
    std::mt19937 m_random;
};

struct Model {
    std::u16string text;
    std::u16string clipboard;
};

// The model's answer to the action at the place; false when the editor must refuse it.
bool applyToModel(Model& m, Action action, int32_t at, const std::u16string& typed, int presses,
                  int32_t blockFrom, int32_t blockTo) {
    std::u16string& s = m.text;
    const int32_t first = std::min(blockFrom, blockTo);
    // The block includes the character at its later mark: marks 5 and 3 in a text of 10 give first
    // 3 and count 3. Both marks at the text's end give count 0, which is refused.
    const int32_t count = std::min(std::max(blockFrom, blockTo) + 1, int32_t(s.size())) - first;
    switch (action) {
        case Action::Type:
            s.insert(at, typed);
            return true;
        case Action::Over:
            // Past the last character typing over appends: "xyz" over "abc" at 2 gives "abxyz". A
            // line pair is overwritten one character at a time.
            for (char16_t c : typed) {
                if (at == int32_t(s.size()))
                    s += c;
                else
                    s[at] = c;
                ++at;
            }
            return true;
        case Action::Delete:
            // Only a run that starts at the end is refused; one that reaches the end midway stops
            // there and still succeeds.
            if (at >= int32_t(s.size()))
                return false;
            // The place stays put while the text moves up to it. A \r\n pair goes in one press, so
            // two presses at 1 in "a\r\nb" leave "a".
            for (int i = 0; i < presses && at < int32_t(s.size()); ++i)
                s.erase(at,
                        s[at] == u'\r' && at + 1 < int32_t(s.size()) && s[at + 1] == u'\n' ? 2 : 1);
            return true;
        case Action::Backspace:
            if (at == 0)
                return false;
            for (int i = 0; i < presses && at > 0; ++i) {
                // The pair is recognised only from behind its \n; with the place between the two,
                // just the \r goes.
                const int n = at >= 2 && s[at - 1] == u'\n' && s[at - 2] == u'\r' ? 2 : 1;
                s.erase(at - n, n);
                at -= n;
            }
            return true;
        case Action::Paste:
            if (m.clipboard.empty())
                return false;
            s.insert(at, m.clipboard);
            return true;
        case Action::Cut:
        case Action::DeleteBlock:
        case Action::Copy:
            if (count <= 0)
                return false;
            // The clipboard is filled before the erase below, as Cut needs the characters that are
            // about to go.
            if (action != Action::DeleteBlock)
                m.clipboard = s.substr(first, count);
            if (action != Action::Copy)
                s.erase(first, count);
            return true;
    }
    return false;
}

int applyToDocument(TestDocument& t, TestDocument& clip, Action action, const std::u16string& typed,
                    int presses) {
    // The results are combined with &, so one refused key press makes the whole run count as
    // refused.
    int all = 1;
    switch (action) {
        case Action::Type:
            for (char16_t c : typed)
                all &= shell::typeChar(t.doc, c);
            return all;
        case Action::Over:
            for (char16_t c : typed)
                all &= shell::typeCharOver(t.doc, c);
            return all;
        case Action::Delete:
            // The first press is made unconditionally so that a refusal at the text's end shows;
            // the later ones stop where the model stops. Backspace does the same at the start.
            all = shell::deleteForward(t.doc);
            for (int i = 1; i < presses && shell::documentLength(t.doc) > t.cursor(); ++i)
                all &= shell::deleteForward(t.doc);
            return all;
        case Action::Backspace:
            all = shell::deleteBackward(t.doc);
            for (int i = 1; i < presses && t.cursor() > 0; ++i)
                all &= shell::deleteBackward(t.doc);
            return all;
        case Action::Paste:
            return shell::pasteBlock(t.doc, clip.doc);
        case Action::Cut:
            return shell::cutBlock(t.doc, clip.doc);
        case Action::DeleteBlock:
            return shell::deleteMarkedBlock(t.doc);
        case Action::Copy:
            return shell::copyBlock(t.doc, clip.doc);
    }
    return 0;
}

// The marks are stored as given, without sorting, so an end before the start reaches the editor
// that way.
void markBlock(shell::EditorDocument& doc, int32_t from, int32_t to) {
    shell::TextPosition start;
    shell::TextPosition end;
    ASSERT_TRUE(shell::positionOfOffset(doc, from, start));
    ASSERT_TRUE(shell::positionOfOffset(doc, to, end));
    doc.blockStartLine = start.line;
    doc.blockStartColumn = start.column;
    doc.blockEndLine = end.line;
    doc.blockEndColumn = end.column;
}

// What one action left to undo: its records and the text before it.
struct Step {
    Action action;
    // More than one when a long run was split; undoing the action then takes that many calls.
    int records;
    std::u16string before;
};

void runScript(unsigned seed, TestDocument& t, TestDocument& clip) {
    Script script(seed);
    Model model;
    model.text = script.randomText(script.initialLength());
    t.setText(model.text);
    shell::clearEditorText(clip.doc);
    const std::u16string initial = model.text;
    std::vector<Step> steps;
    Action last = Action::Copy;
    // Stopping here leaves room below the 100-record limit for the last action's records. Were the
    // oldest pushed out, the undoing could not get back to the initial text.
    for (int n = 0; n < 60 && t.doc.undoTop < 90; ++n) {
        // The draw covers the eight enumerators by value, so a new one needs a larger bound.
        const Action action = static_cast<Action>(script.below(8));
        const int32_t length = static_cast<int32_t>(model.text.size());
        int32_t at = script.place(length);
        // The same key where the last press left the cursor would continue its record.
        if (action == last && at == t.cursor())
            at = at < length ? at + 1 : at - 1;
        // Only an empty text leads here: place 0 becomes -1 and there is nowhere else to go.
        // Continuing an older record would change the text without adding a record, which the
        // check after the action takes for a failure.
        if (at < 0)
            continue;
        const std::u16string typed = script.randomText(script.runLength());
        const int presses = script.runLength();
        const int32_t blockFrom = script.place(length);
        // Now and then the end mark before the start.
        const int32_t blockTo = script.below(3) ? script.place(length) : std::max(blockFrom - 3, 0);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " action " << n << " kind "
                                        << int(action) << " at " << at);
        // The block is marked for every action, so typing and the delete keys are also checked to
        // leave it alone.
        markBlock(t.doc, blockFrom, blockTo);
        ASSERT_TRUE(shell::cursorToOffset(t.doc, at));

        const int recordsBefore = t.doc.undoTop;
        Step step{action, 0, model.text};
        const bool expected = applyToModel(model, action, at, typed, presses, blockFrom, blockTo);
        const int done = applyToDocument(t, clip, action, typed, presses);
        // Refusals are compared as well: the editor must decline exactly where the model does.
        ASSERT_EQ(done != 0, expected);
        ASSERT_EQ(t.text(), model.text);
        // This holds after a refused copy or cut too, when the clipboard must keep its earlier
        // text.
        if (action == Action::Copy || action == Action::Cut) {
            ASSERT_EQ(clip.text(), model.clipboard);
        }
        step.records = t.doc.undoTop - recordsBefore;
        // An action without records, such as a copy or a refusal, must have left the text as it
        // was.
        if (step.records > 0)
            steps.push_back(step);
        else
            ASSERT_EQ(model.text, step.before);
        last = action;
    }
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        SCOPED_TRACE(testing::Message() << "seed " << seed << " undoing kind " << int(step.action));
        // The text is compared only after the action's last record, since the states between its
        // records are not kept.
        for (int i = 0; i < step.records; ++i)
            ASSERT_EQ(shell::undoLastEdit(t.doc), messageOf(step.action));
        ASSERT_EQ(t.text(), step.before);
    }
    // An empty history here shows that no action left a record beyond those counted.
    ASSERT_EQ(shell::undoLastEdit(t.doc), shell::kMessageNothingToUndo);
    ASSERT_EQ(t.text(), initial);
}

TEST(UndoHistory, UndoingEveryActionGivesBackTheTextBeforeIt) {
    TestDocument t;
    TestDocument clip;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        runScript(seed, t, clip);
        // A failed ASSERT leaves only runScript, so without this check the remaining seeds would
        // run on after a failure.
        if (HasFatalFailure())
            return;
    }
}

TEST(UndoHistory, TypingOverInRunsOf99) {
    TestDocument t;
    const std::u16string text(200, u'a');
    t.setText(text);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(shell::typeCharOver(t.doc, u'b'), 1);
    // Index 1 means two records: the first 99 characters and the remaining 51. The first undo
    // therefore restores offsets 99 to 149.
    EXPECT_EQ(t.doc.undoTop, 1);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 626);
    EXPECT_EQ(t.text(), std::u16string(99, u'b') + std::u16string(101, u'a'));
    EXPECT_EQ(shell::undoLastEdit(t.doc), 626);
    EXPECT_EQ(t.text(), text);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 631);
}

TEST(UndoHistory, TheHundredAndFirstRecordPushesOutTheFirst) {
    TestDocument t;
    for (int i = 0; i < 101; ++i) {
        t.at(i % 2 ? 0 : shell::documentLength(t.doc));  // a new place: a new record
        ASSERT_EQ(shell::typeChar(t.doc, static_cast<char16_t>(u'A' + i % 26)), 1);
    }
    // The index stays at 99, the last of 100 records, after 101 insertions.
    EXPECT_EQ(t.doc.undoTop, 99);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(shell::undoLastEdit(t.doc), 625);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 631);
    // The first "A" remains because its record was the one dropped.
    EXPECT_EQ(t.text(), u"A");
}

TEST(UndoHistory, AReplacementIsUndoneInOneStep) {
    TestDocument t;
    t.setText(u"Ala ma kota, kota ma Ala");
    // Going from the back keeps the offsets valid: replacing at 7 first would shorten the text by
    // one and move the second "kota" from 13 to 12.
    for (int32_t at : {13, 7}) {  // two replacements of "kota" by "psa", the later one first
        t.at(at);
        ASSERT_EQ(shell::deleteChars(t.doc, 4, 1), 1);
        ASSERT_EQ(shell::insertText(u"psa", t.doc, 3, 1), 1);
    }
    ASSERT_EQ(t.text(), u"Ala ma psa, psa ma Ala");
    // Four records, a deletion and an insertion for each replacement; the single undo below takes
    // back all four.
    EXPECT_EQ(t.doc.undoTop, 3);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 628);
    EXPECT_EQ(t.text(), u"Ala ma kota, kota ma Ala");
    EXPECT_EQ(t.doc.undoTop, -1);
}

TEST(UndoHistory, AKeyPressContinuesItsRecordOnlyWhereTheLastLeftOff) {
    TestDocument t;
    t.setText(u"abcdefgh");
    t.at(6);
    ASSERT_EQ(shell::deleteBackward(t.doc), 1);
    ASSERT_EQ(shell::deleteBackward(t.doc), 1);
    EXPECT_EQ(t.doc.undoTop, 0);  // one run
    ASSERT_EQ(shell::deleteForward(t.doc), 1);
    EXPECT_EQ(t.doc.undoTop, 1);  // another key
    t.at(0);
    ASSERT_EQ(shell::deleteForward(t.doc), 1);
    EXPECT_EQ(t.doc.undoTop, 2);  // another place
    // Gone are "f" and "e" by the first key, "g" by the second and "a" at the start; three undos
    // bring them back in reverse.
    ASSERT_EQ(t.text(), u"bcdh");
    EXPECT_EQ(shell::undoLastEdit(t.doc), 627);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 627);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 627);
    EXPECT_EQ(t.text(), u"abcdefgh");
    // The last undo restores "ef" together and puts the cursor behind it, where the first
    // backspace was pressed.
    EXPECT_EQ(t.cursor(), 6);
}

TEST(UndoHistory, ALinePairIsDeletedAndRestoredAsOne) {
    TestDocument t;
    t.setText(u"ab\r\ncd");
    // Offset 4 is just behind the \n, so one backspace has to take both characters.
    t.at(4);
    ASSERT_EQ(shell::deleteBackward(t.doc), 1);
    EXPECT_EQ(t.text(), u"abcd");
    t.at(2);
    ASSERT_EQ(shell::typeChar(t.doc, u'\r'), 1);
    ASSERT_EQ(shell::typeChar(t.doc, u'\n'), 1);
    // Typing has moved the cursor behind the pair, so it goes back in front of it for the forward
    // delete.
    t.at(2);
    ASSERT_EQ(shell::deleteForward(t.doc), 1);
    EXPECT_EQ(t.text(), u"abcd");
    EXPECT_EQ(shell::undoLastEdit(t.doc), 627);
    // One undo removes both typed characters, as the \n continued the record of the \r.
    EXPECT_EQ(shell::undoLastEdit(t.doc), 625);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 627);
    EXPECT_EQ(t.text(), u"ab\r\ncd");
}

}  // namespace
