// The operations file: how lines become notations and constants, which lines are refused, and
// that no file, however wrong, breaks the built-in operations.

#include <filesystem>

#include "calculator/math_operations.h"
#include "calculator/operations_file.h"
#include "tests/calculator/calculator_fixture.h"
#include "VStrings"

namespace testing_support {
namespace {

using zeffan::operation;
using zeffan::OperationId;

// Feeds small operations files to the calculator and checks three things: the notations and
// constants it stored, the messages it logged, and what calculations then give. The notation
// helper joins a definition's tokens with spaces, so a stored form compares as one string, such as
// "@ + @". The operations are shared state of the process; the base fixture reloads the shipped
// file before each test, and a test then loads its own over it.
std::vector<std::u16string> notationsOf(OperationId id) {
    std::vector<std::u16string> all;
    for (const zeffan::CommandDefinition& definition : operation(id).notations) {
        std::u16string tokens;
        for (int i = 0; i < definition.tokenCount(); ++i)
            tokens += (i ? u" " : u"") + definition.tokens[i];
        all.push_back(tokens);
    }
    return all;
}

class OperationsFile : public CalculatorTest {};

TEST_F(OperationsFile, NotationsAreStoredWithImplicitOperands) {
    // An operand at either end of a notation is stored as '@', one between two tokens is implied:
    // sqrt@ becomes "sqrt @", while pow(@,@) becomes "pow( , )". A ';' after a space starts a
    // comment.
    loadOperations(
        utf16File(u"sqrt sqrt@ pierw@\r\npow pow(@,@)\r\nplus @+@\r\n"
                  u"closed_formula (@) [@]\r\nSIN sinus@\r\nabs |@|;x abs@ ;comment\r\n"));
    using V = std::vector<std::u16string>;
    EXPECT_EQ((V{u"sqrt @", u"pierw @"}), notationsOf(OperationId::Sqrt));
    EXPECT_EQ((V{u"pow( , )"}), notationsOf(OperationId::Pow));
    EXPECT_EQ((V{u"@ + @"}), notationsOf(OperationId::Plus));
    EXPECT_EQ((V{u"( )", u"[ ]"}), notationsOf(OperationId::ClosedFormula));
    EXPECT_EQ((V{u"sinus @"}), notationsOf(OperationId::Sin));  // operation names ignore case
    EXPECT_EQ((V{u"| |;x", u"abs @"}),
              notationsOf(OperationId::Abs));  // a glued ';' is part of the token
    // Two notations for sqrt, one for pow, two brackets, one for sin and two for abs make the 8
    // prefixed ones; plus, which begins with an operand, is the unprefixed one.
    EXPECT_NE(std::string::npos, m_logs.report().find("0 parsing error(s)"));
    EXPECT_NE(
        std::string::npos,
        m_logs.report().find("Prefixed command definitions: 8, Unprefixed command definitions: 1"));
}

TEST_F(OperationsFile, RefusedLinesAreCountedAndChangeNothing) {
    struct Row {
        const char16_t* line;
        const char* message;
    };
    // Near misses of valid lines: "sin sin" has a token but no operand, "sin @" an operand but no
    // token, and x=15e3 an exponent, which constants do not take.
    const Row rows[] = {
        {u"sin sin",
         "Invalid definition in line 1: Not corectly specified operand's count: 0 "
         "(required 1); specified only operation's name\n"},
        {u"sin @",
         "Invalid definition in line 1: Wrong command description; specified only "
         "operation's name\n"},
        {u"sin", "Invalid definition in line 1: Specified only (unknown) operation's name\n"},
        {u"sin ;x", "Invalid definition in line 1: Specified only operation's name\n"},
        {u"sine sin@", "Invalid definition in line 1: Unknown operation's name\n"},
        {u"x=", "Invalid definition in line 1: Specified only constant's name\n"},
        {u"x= ;", "Invalid definition in line 1: Specified only constant's name\n"},
        {u"x=1,2,3",
         "Invalid definition in line 1: Not corectly specified constant's value: "
         "\"1,2,3\"\n"},
        {u"x=15e3",
         "Invalid definition in line 1: Not corectly specified constant's value: "
         "\"15e3\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf16ToUtf8(row.line));
        loadOperations(utf16File(std::u16string(row.line) + u"\r\n"));
        EXPECT_NE(std::string::npos, m_logs.report().find(row.message)) << m_logs.report();
        EXPECT_NE(std::string::npos, m_logs.report().find("1 parsing error(s)"));
        // Constants of the shipped file, loaded in SetUp, must be gone as well: a load replaces
        // the earlier ones even if its lines are refused.
        EXPECT_TRUE(zeffan::constants().empty());
        // The operation still works by its built-in notation, in degrees: the sine of 30 is 0.5.
        EXPECT_NEAR(0.5, calculate(u"sin30").results.at(0), 1e-12);
    }
}

TEST_F(OperationsFile, ARefusedNotationKeepsTheBuiltInOne) {
    loadOperations(utf16File(u"sin sin\r\n"));
    EXPECT_NEAR(0.5, calculate(u"sin30").results.at(0), 1e-12);
}

TEST_F(OperationsFile, AFileWithFewNotationsKeepsEveryOtherBuiltIn) {
    // The lists are sized while they are built, not by what the file counted.
    loadOperations(utf16File(u"sin sin@ sinus@\r\n"));
    // Plus, times and pow are absent from this one-line file, so these results depend on their
    // built-in notations.
    EXPECT_NEAR(14, calculate(u"2+3*4").results.at(0), 1e-12);
    EXPECT_NEAR(0.5, calculate(u"sinus30").results.at(0), 1e-12);
    EXPECT_NEAR(1024, calculate(u"pow(2,10)").results.at(0), 1e-12);
}

TEST_F(OperationsFile, ManyExtraNotationsAreAllUsable) {
    std::u16string file = u"frac @/@";
    // Adds d0x to d59x. The closing x keeps one from being the start of another: d5x does not
    // begin d59x.
    for (int i = 0; i < 60; ++i)
        file += u" @d" + numberToTcs(i) + u"x@";
    loadOperations(utf16File(file + u"\r\n"));
    // The slash and the 60 generated notations make 61.
    EXPECT_NE(std::string::npos, m_logs.report().find("Unprefixed command definitions: 61"));
    // Uses the last notation added: 12 divided by 3 is 4.
    EXPECT_NEAR(4, calculate(u"12d59x3").results.at(0), 1e-12);
    EXPECT_NEAR(4, calculate(u"12/3").results.at(0), 1e-12);
}

TEST_F(OperationsFile, AFailedRedefinitionKeepsTheConstants) {
    // Two good lines, with a decimal comma and a decimal point, then two bad ones. The refused
    // pi=abc must leave the earlier value, and e= must add no constant, so two constants remain.
    loadOperations(utf16File(u"pi=3,14159\r\ntau=6.28\r\npi=abc\r\ne=\r\n"));
    ASSERT_EQ(2u, zeffan::constants().size());
    EXPECT_NEAR(3.14159, calculate(u"pi").results.at(0), 1e-12);
    EXPECT_NEAR(6.28, calculate(u"tau").results.at(0), 1e-12);
    EXPECT_NE(std::string::npos, m_logs.report().find("2 parsing error(s)"));
}

TEST_F(OperationsFile, LineEndsAndEncodings) {
    // CR LF, LF alone, CR alone, UTF-16 or one byte per character, a last line without its end:
    // the same two definitions and an error reported on line 3 each time.
    const std::u16string lines[] = {
        u"sqrt pierw@\r\nhalf=0.5\r\nbad\r\n",
        u"sqrt pierw@\nhalf=0.5\nbad\n",
        u"sqrt pierw@\rhalf=0.5\rbad",
    };
    for (const std::u16string& text : lines) {
        for (bool wide : {true, false}) {
            SCOPED_TRACE(utf16ToUtf8(text) + (wide ? " UTF-16" : " bytes"));
            // The same text goes in as UTF-16 with its FF FE mark or as windows-1250 bytes without
            // one, so the reader has to tell them apart by content.
            loadOperations(wide ? utf16File(text) : utf16ToCp1250(text));
            // Needs both definitions: the root of 9 is 3, times 0.5 gives 1.5.
            EXPECT_NEAR(1.5, calculate(u"pierw9*half").results.at(0), 1e-12);
            // CR LF must count as one line end; counted as two, the bad line would be number 5.
            EXPECT_NE(std::string::npos, m_logs.report().find("Invalid definition in line 3"));
        }
    }
}

TEST_F(OperationsFile, UnusableFilesLeaveTheBuiltIns) {
    // Drops what SetUp logged, so the error found below belongs to the missing file.
    m_logs.clear();
    zf_initMathOperations(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\none.vdl");
    EXPECT_NE(std::string::npos,
              m_logs.errors().find(
                  "Not found file: '\\FlashDisk\\Vondrel\\Languages\\Polish\\none.vdl'"));
    EXPECT_NEAR(14, calculate(u"2+3*4").results.at(0), 1e-12);

    loadOperations("x");  // one byte: nothing to read
    EXPECT_NE(std::string::npos, m_logs.report().find("0 parsed items"));
    EXPECT_NEAR(3, calculate(u"sqn(3,27)").results.at(0), 1e-12);

    // A null path is accepted too and leaves the built-in operations usable.
    zf_initMathOperations(nullptr);
    EXPECT_NEAR(2, calculate(u"sqrt4").results.at(0), 1e-12);

    // Over 4 GiB (a sparse file): refused before a byte is read.
    const std::string big = "FlashDisk/Vondrel/Languages/Polish/math_operations.vdl";
    // Grows the file to 5 GiB without writing the data. The ull suffix matters, as the shifted
    // value does not fit in 32 bits.
    std::filesystem::resize_file(m_root.host(big), (5ull << 30));
    m_logs.clear();
    zf_initMathOperations(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\math_operations.vdl");
    EXPECT_NE(std::string::npos, m_logs.errors().find("Too large file: '")) << m_logs.errors();
    EXPECT_NEAR(2, calculate(u"sqrt4").results.at(0), 1e-12);
}

TEST_F(OperationsFile, ShippedFileRestatesEveryBuiltInNotation) {
    const std::string shipped = shippedOperationsFile();
    // The shipped file must begin with the UTF-16LE mark FF FE.
    ASSERT_EQ(0, shipped.compare(0, 2, "\xFF\xFE"));
    EXPECT_NE(std::string::npos, utf16leToUtf16(shipped).find(u"\r\n"));
    // These messages come from the load in SetUp, which used the same shipped bytes.
    EXPECT_NE(std::string::npos,
              m_logs.report().find("0 parsing error(s) of math operations file"));
    EXPECT_NE(std::string::npos,
              m_logs.report().find(
                  "Prefixed command definitions: 44, Unprefixed command definitions: 5"));
    // Walks the operations numbered below Root, so it relies on those with a notation standing
    // before Root in the enumeration.
    for (uint32_t index = 0; index < zeffan::indexOf(OperationId::Root); ++index) {
        const OperationId id = static_cast<OperationId>(index);
        SCOPED_TRACE(operation(id).name);
        // A copy, not a reference: the restore on the next line changes the shared operations, and
        // the comparison would then set the built-in notation against itself.
        const zeffan::MathOperation fileOperation = operation(id);
        zeffan::restoreBuiltInOperations();
        const zeffan::CommandDefinition builtIn = operation(id).notations.front();
        // Compares the first notation of each; further ones in the file are additions and may
        // differ.
        EXPECT_EQ(builtIn.tokens, fileOperation.notations.front().tokens);
        // Puts the file's notations back for the next operation in the loop.
        loadOperations(shipped);
    }
}

}  // namespace
}  // namespace testing_support
