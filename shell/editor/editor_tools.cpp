// Calculation goes through the tools' calculator and the network through the connect family's
// entries, both from the neighbour table: a missing one is logged with the warning sound.

#include "shell/editor/editor_tools.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "shell/core/app_keys.h"
#include "shell/core/device_clock.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/network_send.h"
#include "shell/editor/undo_history.h"

namespace shell {

namespace {

// Three commands work on the session's active document. calculateBlock passes the marked block to
// the calculator, then turns each number into text that is spoken and put in the clipboard
// document. insertDate types the text of formatDateText under one undo record, and
// networkSendCommand asks before it sends and then says how the send went. The calculator's
// functions are pointers that may be null, so they are fetched and tested at each use.
constexpr int kNoResultMessage = 182;
constexpr int kDateInsertedMessage = 562;
constexpr int kSendQuestionMessage = 656;
constexpr int kSentMessage = 650;
constexpr int kNotSentMessage = 647;

void missing(const char* name) {
    logError(__FILE_NAME__, __LINE__, "application '%s' not built yet", name);
    playWarningSound();
}

void speakResult(double value, const std::u16string& text) {
    const auto format = shellState().neighbours.tools.formatCalculatorResult;
    if (format != nullptr)
        format(value);
    else
        speakText(shellState().speech.systemStream, text.c_str());
}

}  // namespace

std::u16string formatDateText() {
    waitClockRefresh();
    const ClockState& clock = shellState().clock;
    const int numbers[] = {clock.day.load(), clock.month.load(), 2000 + clock.year.load()};
    std::u16string text;
    for (int number : numbers) {
        for (char c : std::to_string(number))
            text += static_cast<char16_t>(c);
        text += u". ";
    }
    return text;
}

std::u16string calculatorResultText(double value) {
    if (!std::isfinite(value))
        return {};
    // The longest finite double needs 309 digits before the point; with the sign, the point and 10
    // decimals that is 321 characters, so 400 hold any value.
    char buffer[400];
    const auto made =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 10);
    if (made.ec != std::errc())
        return {};
    std::string text(buffer, made.ptr);
    // 2.5 arrives as "2.5000000000" and leaves as "2.5"; 3 loses its zeros, then the bare point.
    // The zeros stop at the point, so 100 keeps its own.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and is cut to "-0".
    if (text == "-0")
        text = "0";
    return std::u16string(text.begin(), text.end());
}

void calculateBlock(EditorSession& s) {
    std::vector<char16_t> block(kCalculationUnits + 1);
    if (copyBlockToText(s.doc(), block.data(), kCalculationUnits + 1) == 0)
        return;
    const auto run = shellState().neighbours.tools.runCalculator;
    if (run == nullptr) {
        missing("runCalculator");
        return;
    }
    double results[kCalculationResults] = {};
    // Goes in as the room in results and comes back as the number of results, hence the second
    // bound in the loop below.
    int count = kCalculationResults;
    run(block.data(), results, &count);
    if (count <= 0) {
        saySystemMessage(kNoResultMessage);
        return;
    }
    for (int i = 0; i < count && i < kCalculationResults; ++i) {
        const std::u16string text = calculatorResultText(results[i]);
        speakResult(results[i], text);
        if (!text.empty())
            setClipboardText(s.documents[kClipboard], text);
        waitSpeechOrKey();
    }
}

void insertDate(EditorSession& s) {
    EditorDocument& doc = s.doc();
    const std::u16string date = formatDateText();
    // The undo record is opened only once the cursor is known to accept text, so a refusal leaves
    // no empty record.
    if (canInsertAtCursor(doc) == 0 || beginUndoRecord(doc, kUndoTyping, 0) == 0) {
        playWarningSound();
        return;
    }
    for (char16_t c : date)
        if (insertCharAtCursor(doc, c, 1) == 0)
            break;
    s.modified = true;
    saySystemMessage(kDateInsertedMessage);
}

void networkSendCommand(EditorSession& s) {
    if (!shellState().boundFunctions.wifi.wifiAvailable)
        return;
    saySystemMessage(kSendQuestionMessage);
    if (!isEditorEntry(readAnswerKey(), kEdYes))
        return;
    const int sent = sendDocumentOverNetwork(s.doc());
    // A failed send lets the system voice finish first, so that message 647 follows what is still
    // being said.
    if (!sent)
        waitForSystemSilence();
    saySystemMessage(sent ? kSentMessage : kNotSentMessage);
}

}  // namespace shell
