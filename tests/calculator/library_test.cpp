// libZeffan.so as a program loads it: a plain dlopen from the install folder, the real common
// services bound by the library itself, and the logs read back as the device writes them.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Ulmet.h"
#include "VStrings"
#include "Zeffan.h"
#include "tests/common/ulmet_test_root.h"
#include "tests/support/build_paths.h"

// LeakSanitizer's exit scan crashes on the thread-local block of a library that was loaded and
// unloaded again (libUlmet.so's time text); leaks of the calculator's code are checked by the
// in-process tests instead.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// The folders are in lower case here but installed as Languages/Polish, so loading also depends on
// a lookup that ignores case.
constexpr char16_t kOperationsPath[] =
    u"\\FlashDisk\\Vondrel\\languages\\polish\\math_operations.vdl";

// Installs both libraries and the operations file in a temporary folder, opens the calculator with
// dlopen and drives it through looked-up functions. The members bear the names of the exported
// functions, so test code reads like direct calls yet reaches the loaded copy. SetUp also takes a
// handle on the common services that the calculator loaded, to direct their logs; TearDown checks
// that they leave memory with it.
class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.installLibrary(ULMET_LIBRARY, "Ulmet");
        m_root.installLibrary(ZEFFAN_LIBRARY, "Zeffan");
        m_root.writeFile("FlashDisk/Vondrel/Languages/Polish/math_operations.vdl",
                         test::readHostFile(ZEFFAN_SHIPPED_OPERATIONS));
        // Comes after both installs: the calculator looks for the common services itself, and the
        // check below expects them to be loaded by then.
        m_library = dlopen(m_root.host("FlashDisk/Vondrel/libZeffan.so").c_str(), RTLD_NOW);
        ASSERT_NE(nullptr, m_library) << dlerror();
        // The library bound Ulmet itself: it is already loaded, from the install folder.
        m_ulmet =
            dlopen(m_root.host("FlashDisk/Vondrel/libUlmet.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD gives a handle only when the library is already in memory, so null means the
        // calculator did not load it. A handle obtained this way still counts as a reference and
        // has to be closed.
        ASSERT_NE(nullptr, m_ulmet) << "libZeffan.so did not load the common services";
// The plain name is the member being set; ::name is the declared function, used inside decltype
// for its type alone, so the test need not link against it.
#define TAKE(name) name = reinterpret_cast<decltype(&::name)>(dlsym(m_library, #name))
        TAKE(zf_initMathOperations);
        TAKE(zf_resetMathStructures);
        TAKE(zf_getNewMathVariablesSet);
        TAKE(zf_parseEquationsSequence);
        TAKE(zf_executeEquationsSet);
        TAKE(zf_freeEquationsSet);
        TAKE(zf_freeMathVariablesSet);
#undef TAKE
        // Taken from the very instance the calculator uses, so the level and log paths set here
        // govern the calculator's own messages.
        initReporting =
            reinterpret_cast<decltype(&ul_initReporting)>(dlsym(m_ulmet, "ul_initReporting"));
        ASSERT_NE(nullptr, initReporting);
    }

    // Runs even when an assertion in SetUp failed, so either handle may still be null.
    void TearDown() override {
        // Unloading the calculator releases the common services it bound.
        if (m_ulmet)
            dlclose(m_ulmet);
        if (m_library)
            dlclose(m_library);
        // Probes without loading: null proves the library is gone. If a handle does come back, it
        // has added a reference, which is released again.
        void* still =
            dlopen(m_root.host("FlashDisk/Vondrel/libUlmet.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(nullptr, still) << "libUlmet.so stayed loaded after the calculator left";
        if (still)
            dlclose(still);
    }

    // Parses and runs one text; the first result, or NAN when it did not parse.
    double calculate(const std::u16string& text) {
        zf_resetMathStructures();
        MathVariablesSet* variables = zf_getNewMathVariablesSet();
        EquationsSet* set =
            zf_parseEquationsSequence(variables, text.c_str(), 0, int(text.size()) - 1, nullptr, 0);
        // The initialiser sets the first element to NAN and the others to zero, so a set that
        // writes no result still reads as NAN. The array limits a text to eight results.
        double results[8] = {NAN};
        int count = 0;
        if (set)
            zf_executeEquationsSet(set, 1, results, &count);
        zf_freeEquationsSet(set);
        zf_freeMathVariablesSet(variables);
        // Here the pointer only tells whether the text parsed; its set has been freed above.
        return set ? results[0] : NAN;
    }

    test::UlmetTestRoot m_root;
    void* m_library = nullptr;
    void* m_ulmet = nullptr;
    decltype(&::zf_initMathOperations) zf_initMathOperations = nullptr;
    decltype(&::zf_resetMathStructures) zf_resetMathStructures = nullptr;
    decltype(&::zf_getNewMathVariablesSet) zf_getNewMathVariablesSet = nullptr;
    decltype(&::zf_parseEquationsSequence) zf_parseEquationsSequence = nullptr;
    decltype(&::zf_executeEquationsSet) zf_executeEquationsSet = nullptr;
    decltype(&::zf_freeEquationsSet) zf_freeEquationsSet = nullptr;
    decltype(&::zf_freeMathVariablesSet) zf_freeMathVariablesSet = nullptr;
    decltype(&ul_initReporting) initReporting = nullptr;
};

TEST_F(LoadedLibrary, ReadsTheShippedOperationsFile) {
    // Level 2 makes the calculator write the equation trace that is compared at the end of this
    // test.
    initReporting(2, test::kReportLog, test::kErrorLog);
    zf_initMathOperations(kOperationsPath);
    // A copy of the log as it stands after loading; its length later marks where the calculation's
    // own lines begin.
    const std::string log = m_root.reportLog();
    EXPECT_NE(std::string::npos,
              log.find(std::string(test::kStamp) + " - Function readMathOperations:\n"));
    EXPECT_NE(std::string::npos, log.find("0 parsing error(s) of math operations file\n")) << log;
    EXPECT_NE(std::string::npos,
              log.find("Prefixed command definitions: 44, Unprefixed command definitions: 5\n"));
    EXPECT_NE(std::string::npos, log.find("constant:\tpi=3.141593\n"));
    EXPECT_EQ("", m_root.errorLog());
    EXPECT_DOUBLE_EQ(3, calculate(u"pierw9"));
    const std::string trace = m_root.reportLog().substr(log.size());
    // The added text must match exactly, so an extra line fails too. "pierw9" is read as the
    // square root of 9.0, wrapped in the root node of its equation.
    EXPECT_EQ(
        "equation: pierw9\nresult: {f:root|{f:sqrt|9.0}}\n1 parsed equations\n"
        "parsed equation: {f:root|{f:sqrt|9.0}}\n",
        trace);
}

TEST_F(LoadedLibrary, ExplainsParseFailuresInPolishAtAnyVerbosity) {
    // Level 0 writes no trace, yet the reasons for a refused text must still reach the report log.
    initReporting(0, test::kReportLog, test::kErrorLog);
    zf_initMathOperations(kOperationsPath);
    struct Row {
        const char16_t* text;
        const char* message;  // UTF-8, as the log holds it
    };
    // The rows break the syntax at successive points: pow(2 lacks the comma, pow(,2) the first
    // argument, pow(2,3 the closing bracket. The message for "-" ends in "; " because only the
    // start of the added text is compared.
    const Row rows[] = {
        {u"(1+2", "Funkcja 'closed_formula' nie ma zamknięcia ')' argumentu\n"},
        {u"-", "Argument funkcji/operatora 'minus_sign' nie został wyspecyfikowany; "},
        {u"2+", "Drugi argument funkcji/operatora 'plus' nie został wyspecyfikowany\n"},
        {u"pow(2", "Funkcja 'pow' nie ma oznaczenia ',' następnego argumentu\n"},
        {u"pow(,2)", "Pierwszy argument funkcji/operatora 'pow' nie został wyspecyfikowany\n"},
        {u"pow(2,3", "Funkcja 'pow' nie ma zamknięcia ')' drugiego argumentu\n"},
        {u"*3", "Lewy argument operatora 'mul' nie został wyspecyfikowany\n"},
        {u"a = b = 1", "Zmienna 'a' nie ma poprawnie wyspecyfikowanej formuły jako wartości\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const std::string before = m_root.reportLog();
        // NAN stands for a failed parse, as calculate() returns it for a null set.
        EXPECT_TRUE(std::isnan(calculate(row.text)));
        const std::string added = m_root.reportLog().substr(before.size());
        // Position 0 means the message is the first thing this text added, not merely somewhere in
        // the log.
        EXPECT_EQ(0u, added.find(row.message)) << added;
    }
    // UTF-8, never Windows-1250: 'ę' is the two bytes C4 99.
    EXPECT_NE(std::string::npos, m_root.reportLog().find("zamkni\xC4\x99"
                                                         "cia"));
}

TEST_F(LoadedLibrary, MissingFileKeepsTheBuiltIns) {
    initReporting(0, test::kReportLog, test::kErrorLog);
    // The load fails, and the error log must name the path even at level 0; the calculations below
    // then rest on the built-in operations.
    zf_initMathOperations(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\missing.vdl");
    EXPECT_NE(std::string::npos,
              m_root.errorLog().find(
                  "Not found file: '\\FlashDisk\\Vondrel\\Languages\\Polish\\missing.vdl'"))
        << m_root.errorLog();
    EXPECT_DOUBLE_EQ(14, calculate(u"2+3*4"));
    EXPECT_DOUBLE_EQ(1024, calculate(u"pow(2,10)"));
}

// Does without the fixture, whose SetUp requires the common services. Here only the calculator is
// installed, so it has to load and work with no logs to write to.
TEST(LibraryWithoutCommonServices, StillCalculatesSilently) {
    test::UlmetTestRoot root;
    root.installLibrary(ZEFFAN_LIBRARY, "Zeffan");
    void* library = dlopen(root.host("FlashDisk/Vondrel/libZeffan.so").c_str(), RTLD_NOW);
    ASSERT_NE(nullptr, library) << dlerror();
    auto init =
        reinterpret_cast<decltype(&zf_initMathOperations)>(dlsym(library, "zf_initMathOperations"));
    auto newSet = reinterpret_cast<decltype(&zf_getNewMathVariablesSet)>(
        dlsym(library, "zf_getNewMathVariablesSet"));
    auto parse = reinterpret_cast<decltype(&zf_parseEquationsSequence)>(
        dlsym(library, "zf_parseEquationsSequence"));
    auto execute = reinterpret_cast<decltype(&zf_executeEquationsSet)>(
        dlsym(library, "zf_executeEquationsSet"));
    auto freeSet =
        reinterpret_cast<decltype(&zf_freeEquationsSet)>(dlsym(library, "zf_freeEquationsSet"));
    auto freeVariables = reinterpret_cast<decltype(&zf_freeMathVariablesSet)>(
        dlsym(library, "zf_freeMathVariablesSet"));
    init(kOperationsPath);  // missing file, no error log to say so
    MathVariablesSet* variables = newSet();
    // The last index is 3, the final character of "(1+2". The refusal has a message to give and
    // nowhere to put it, and must simply return null; the same variables set then serves the next
    // text.
    EXPECT_EQ(nullptr, parse(variables, u"(1+2", 0, 3, nullptr, 0));
    EquationsSet* set = parse(variables, u"2+3*4", 0, 4, nullptr, 0);
    ASSERT_NE(nullptr, set);
    // One equation gives one result, so a single double is room enough.
    double result = 0;
    int count = 0;
    EXPECT_EQ(1, execute(set, 1, &result, &count));
    EXPECT_DOUBLE_EQ(14, result);
    // The freeing functions live in the library, so both calls come before dlclose.
    freeSet(set);
    freeVariables(variables);
    dlclose(library);
}

}  // namespace
