// libRhodal.so loaded as the shell loads it: the synthesiser hand-over, voice discovery over both
// engines, the voice queries and their defaults, the logs of a start and of a failed one, and
// the status text a failing call reports.

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/speech/manager/rhodal_root.h"

namespace test {
namespace {

// Each test writes its voice files first, then loads the libraries, then calls initialize, since
// the voices folder is searched during rh_initialize. A file written after a successful start
// stays unnoticed until a release and a new start.
class RhodalLibrary : public RhodalRoot {
protected:
    // Tia and Tom take indexes 0 and 1 in an unbound start. With Nivla bound the built-in voice
    // takes 0 and they move to 1 and 2.
    void writeTwoTestVoices() {
        writeVoice("a.voice", testVoiceFile("Tia", 1045, "Polish"));
        writeVoice("b.voice", testVoiceFile("Tom", 2057, "English"));
    }
    // One string checks count, order and names together. Each name is followed by a space, so
    // three voices give "NVL Tia Tom " and an empty list gives "".
    std::string names() {
        std::string all;
        for (int i = 0; i < RH(rh_getVoicesCount)(); ++i)
            all += std::string(RH(rh_getVoiceName)(i)) + " ";
        return all;
    }
};

TEST_F(RhodalLibrary, EveryExportBindsByNameInTheShellsOrder) {
    loadLibraries();
    const char* names[] = {RHODAL_EXPORT_NAMES};
    // The lookups below prove only that the listed names exist. The count also notices a name that
    // was added to the list or dropped from it.
    ASSERT_EQ(sizeof names / sizeof names[0], 54u);
    for (const char* name : names)
        EXPECT_NE(platform::librarySymbol(m_rhodal, name), nullptr) << name;
}

TEST_F(RhodalLibrary, BuiltInVoiceComesFirstWithEveryField) {
    writeTwoTestVoices();
    loadLibraries();
    // The synthesiser is handed over before initialize, as in every test here that expects NVL in
    // the list.
    EXPECT_EQ(RH(set_g_hNivlaInstance)(m_nivla), 1);
    ASSERT_EQ(initialize(), 1);
    EXPECT_EQ(names(), "NVL Tia Tom ");
    EXPECT_EQ(RH(rh_getVoiceGender)(0), 0);
    EXPECT_EQ(RH(rh_getVoiceLanguage)(0), 1045);
    EXPECT_EQ(RH(rh_getVoiceInitialSampleFreq)(0), 22050);
    EXPECT_EQ(RH(rh_getVoiceInitialCoding)(0), 1);
    EXPECT_EQ(RH(rh_getVoiceOutputSampleFreq)(0), 22050);
    EXPECT_EQ(RH(rh_getVoiceOutputCoding)(0), 1);
    EXPECT_EQ(RH(rh_getVoiceCodePage)(0), 1250);
    EXPECT_STREQ(RH(rh_getVoiceSpeakerName)(0), "NVL");
    EXPECT_STREQ(RH(rh_getVoiceDisplayName)(0), "NVL");
    EXPECT_STREQ(RH(rh_getVoiceISOCode)(0), "pl-PL");
    EXPECT_STREQ(RH(rh_getVoiceQuality)(0), "custom");
    EXPECT_STREQ(RH(rh_getVoiceLanguageName)(0), "Polish");
    // Index 2 is Tom, so this value comes from b.voice and shows that the fields follow the list
    // order behind the built-in voice.
    EXPECT_EQ(RH(rh_getVoiceLanguage)(2), 2057);
    // The argument is 65536 + 514 = 66050 and 514 comes back, which is its low 16 bits.
    EXPECT_EQ(RH(nvl_GlobalVolume)(0x10000 + 514), 514);
}

TEST_F(RhodalLibrary, IndexesOutsideTheListGiveTheDefaults) {
    writeTwoTestVoices();
    loadLibraries();
    // Before initialising, after releasing, and outside the range: the same defaults.
    for (int stage = 0; stage < 3; ++stage) {
        // Stage 0 queries before any start, stage 1 with two voices listed, and stage 2 after the
        // release has emptied the list again.
        if (stage == 1) {
            ASSERT_EQ(initialize(), 1);
        }
        if (stage == 2) {
            ASSERT_EQ(RH(rh_release)(), 1);
        }
        const int count = RH(rh_getVoicesCount)();
        EXPECT_EQ(count, stage == 1 ? 2 : 0);
        // The middle index is the first one past the end: 2 while started, and 0 in the other two
        // stages, where even the first voice must be refused.
        for (int index : {-1, count, 1000}) {
            // The default gender 2 differs from the built-in voice's 0 and the test voices' 1, so
            // a default cannot pass for a real answer.
            EXPECT_EQ(RH(rh_getVoiceGender)(index), 2);
            EXPECT_EQ(RH(rh_getVoiceLanguage)(index), 0);
            EXPECT_EQ(RH(rh_getVoiceOutputSampleFreq)(index), 0);
            EXPECT_EQ(RH(rh_getVoiceCodePage)(index), 0);
            // Names must come back as an empty string and not as null, because callers such as
            // names() build a std::string straight from the pointer.
            ASSERT_NE(RH(rh_getVoiceName)(index), nullptr);
            EXPECT_STREQ(RH(rh_getVoiceName)(index), "");
            EXPECT_STREQ(RH(rh_getVoiceLanguageName)(index), "");
        }
    }
    // The library was already released in stage 2. Releasing it again still reports success.
    EXPECT_EQ(RH(rh_release)(), 1);
}

TEST_F(RhodalLibrary, ALibraryThatIsNoSynthesiserGivesNoBuiltInVoice) {
    writeTwoTestVoices();
    loadLibraries();
    // Ulmet is a genuine library that loads, so the refusal below concerns what it contains and
    // not a bad handle. The null handle is tried separately.
    platform::LibraryHandle ulmet = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Ulmet.dll");
    EXPECT_EQ(RH(set_g_hNivlaInstance)(ulmet), 0);
    EXPECT_EQ(RH(set_g_hNivlaInstance)(nullptr), 0);
    // With no synthesiser bound the volume call gives 0, where a bound one gives back the volume
    // it was passed.
    EXPECT_EQ(RH(nvl_GlobalVolume)(2056), 0);
    ASSERT_EQ(initialize(), 1);
    EXPECT_EQ(names(), "Tia Tom ");
    // This handle belongs to the test. TearDown frees only m_nivla and m_rhodal.
    platform::freeLibrary(ulmet);
}

TEST_F(RhodalLibrary, MissingOrOverlongVoicesFolderLeavesTheBuiltInVoice) {
    loadLibraries();
    ASSERT_EQ(RH(set_g_hNivlaInstance)(m_nivla), 1);
    // A folder that does not exist counts as one without voices: the start succeeds and the error
    // log stays empty.
    EXPECT_EQ(initialize(u"\\FlashDisk\\NoSuchFolder"), 1);
    EXPECT_EQ(names(), "NVL ");
    EXPECT_EQ(m_root.errorLog(), "");
    // Without this release the next initialize would return 1 without searching, and the overlong
    // path would never be looked at.
    RH(rh_release)();

    writeTwoTestVoices();
    // The real folder path has 34 characters, so the whole is 34 + 240 = 274, past the limit of
    // 259. The start still succeeds with the built-in voice alone, but this time an error is
    // logged.
    const std::u16string overlong =
        u"\\FlashDisk\\TTS-DATA\\Acapela_voices" + std::u16string(240, u'x');
    EXPECT_EQ(initialize(overlong.c_str()), 1);
    EXPECT_EQ(names(), "NVL ");
    EXPECT_NE(m_root.errorLog().find("voices folder longer than 259"), std::string::npos);
}

TEST_F(RhodalLibrary, InitialisingTwiceSearchesOnceUntilReleased) {
    writeTwoTestVoices();
    loadLibraries();
    ASSERT_EQ(initialize(), 1);
    // Ula's file arrives between two starts. The second start returns 1 yet leaves the list as it
    // was; only the start after the release finds her.
    writeVoice("c.voice", testVoiceFile("Ula", 1045, "Polish"));
    EXPECT_EQ(initialize(), 1);
    EXPECT_EQ(names(), "Tia Tom ");
    EXPECT_EQ(RH(rh_release)(), 1);
    EXPECT_EQ(RH(rh_release)(), 1);
    EXPECT_EQ(initialize(), 1);
    EXPECT_EQ(names(), "Tia Tom Ula ");
}

TEST_F(RhodalLibrary, SixLanguagesGiveFiveDescriptors) {
    const int languages[] = {1045, 2057, 1033, 1031, 1036, 1029};
    // Nivla is not bound, so the voice written in round i has index i. The sixth language, 1029,
    // therefore belongs to voice 5.
    for (int i = 0; i < 6; ++i)
        writeVoice("v" + std::to_string(i) + ".voice",
                   testVoiceFile("V" + std::to_string(i), languages[i], "L"));
    loadLibraries(1);
    ASSERT_EQ(initialize(), 1);
    // The voice that gets no descriptor stays in the list; only its language support is missing.
    EXPECT_EQ(RH(rh_getVoicesCount)(), 6);
    const std::string report = m_root.reportLog();
    EXPECT_NE(report.find("no language descriptor for voice 5 (language 1029): five in use"),
              std::string::npos);
    // Voice 4 takes the fifth descriptor, so together with the message for voice 5 this fixes the
    // limit at exactly five.
    EXPECT_EQ(report.find("no language descriptor for voice 4"), std::string::npos);
}

TEST_F(RhodalLibrary, EachVoiceIsTracedAtVerbosityOne) {
    writeTwoTestVoices();
    loadLibraries(1);
    ASSERT_EQ(RH(set_g_hNivlaInstance)(m_nivla), 1);
    ASSERT_EQ(initialize(), 1);
    const std::string report = m_root.reportLog();
    EXPECT_NE(report.find("nr 0; nGender: 0, nLanguage: 1045, nInitialSampleFreq: 22050, "
                          "nInitialCoding: 1, nOutputSampleFreq: 22050, nOutputCoding: 1\r\n"
                          "cSpeakerName: \"NVL\", cDisplayName: \"NVL\", cVoiceName: \"NVL\", "
                          "cISOCode: \"pl-PL\", cVoiceQuality: \"custom\", cVoiceLanguage: "
                          "\"Polish\", cCodePage: 1250\r\n"),
              std::string::npos)
        << report;
    // The trace numbers voices by list index: NVL is 0, Tia 1 and Tom 2.
    EXPECT_NE(report.find("nr 2; nGender: 1, nLanguage: 2057"), std::string::npos);
}

TEST_F(RhodalLibrary, AFailingEngineCallFailsTheStartWithOneErrorEntry) {
    writeTwoTestVoices();
    // At verbosity 0 errors are still written, unlike the warnings checked in
    // WarningsAreLoggedOnlyFromVerbosityOne.
    loadLibraries(0);
    setenv("NSC_INJECT", "nscGetServerInfo=-14", 1);
    EXPECT_EQ(initialize(), 0);
    // A failed start leaves no voices behind, although two voice files lie in the folder.
    EXPECT_EQ(RH(rh_getVoicesCount)(), 0);
    const std::string errors = m_root.errorLog();
    // The expected text stops before the source line number, so edits to the library that move the
    // call do not break the test.
    EXPECT_NE(errors.find(" - [CRhodal::initialize] nscGetServerInfo; error: -14 - Error during "
                          "connection to the server through the network\nSource file: \"Rhodal\", "
                          "line: "),
              std::string::npos)
        << errors;
    // The first and the last "error:" are at the same position, so there is one. The check above
    // has already ruled out that there is none.
    EXPECT_EQ(errors.find("error:"), errors.rfind("error:"));  // one entry
}

TEST_F(RhodalLibrary, WarningsAreLoggedOnlyFromVerbosityOne) {
    // Level 0 has to run first. Nothing in this loop empties the error log, so a warning logged at
    // level 1 would still be found in a later quiet round.
    for (int verbosity : {0, 1}) {
        setenv("NSC_INJECT", "nscCloseFindVoice=6", 1);
        writeTwoTestVoices();
        loadLibraries(verbosity);
        // The injected code is positive, a warning, and does not fail the start.
        EXPECT_EQ(initialize(), 1);
        const bool logged = m_root.errorLog().find(
                                "nscCloseFindVoice; warning: 6 - The channel is "
                                "unlocked (internal warning)") != std::string::npos;
        EXPECT_EQ(logged, verbosity == 1);
        // The round is ended by hand so that the next one loads the libraries afresh at its own
        // verbosity. The handles are then cleared, because the framework calls TearDown once more
        // after the test and would free them twice. TearDown also unsets NSC_INJECT, which is why
        // each round sets it again.
        TearDown();
        m_rhodal = nullptr;
        m_nivla = nullptr;
    }
}

// A failing call reports the text of the code it stored itself: the engine's entry in the error
// log and the step's line in the report log (trace level 1). The engine's Windows-1250 texts reach
// the logs in UTF-8 (the -3 text's 0x92 as U+2019); a code outside the table has no text.
TEST_F(RhodalLibrary, AFailingCallReportsItsStatusText) {
    struct Row {
        const char* injected;
        bool streamOpens;    // else rh_createSpeechStream fails
        std::string error;   // in the error log
        std::string report;  // in the report log
    };
    // The first row has a code with a known text. In the second, -24 has none, so the entry ends
    // right after the dash. In the third the engine fails with -7, but the step that finds no
    // channel stores -3, and that is the code and text reported.
    const Row rows[] = {
        {"nscGetParamChannel=-11", true,
         "[CNscChannel::getSpeedParam] nscGetParamChannel; error: -11 - Value of a parameter out "
         "of the supported range\nSource file: \"Rhodal\"",
         "SpeechStream::getSpeedParam - Error: Value of a parameter out of the supported "
         "range\r\n"},
        {"nscGetParamChannel=-24", true,
         "[CNscChannel::getSpeedParam] nscGetParamChannel; error: -24 - \nSource file",
         "SpeechStream::getSpeedParam - Error: \r\n"},
        {"nscInitChannel=-7", false,
         "[CSpeechStream::createSpeechChannel] (pSpeechChannel == NULL); error: -3 - The channel "
         "identifier doesn\xE2\x80\x99t correspond to a valid initialised channel\nSource file",
         "SpeechStream::pSpeechStreamInfo->pSpeechStream->createSpeechChannel - Error: The "
         "channel identifier doesn\xE2\x80\x99t correspond to a valid initialised channel\r\n"},
    };
    for (const Row& row : rows) {
        setenv("NSC_INJECT", row.injected, 1);
        writeTwoTestVoices();
        loadLibraries(1);
        ASSERT_EQ(initialize(), 1) << row.injected;
        SpeechStreamInfo* stream = RH(rh_createSpeechStream)(0);  // Tia: Nivla is not bound
        EXPECT_EQ(stream != nullptr, row.streamOpens) << row.injected;
        if (stream) {
            int16_t speed = 0;
            EXPECT_EQ(RH(rh_getParameter)(stream, kSpeechSpeed, &speed), 0) << row.injected;
            // Only the parameter read was made to fail; the stream itself is intact and closes
            // normally.
            EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
        }
        EXPECT_NE(m_root.errorLog().find(row.error), std::string::npos) << row.injected << "\n"
                                                                        << m_root.errorLog();
        EXPECT_NE(m_root.reportLog().find(row.report), std::string::npos) << row.injected << "\n"
                                                                          << m_root.reportLog();
        TearDown();
        m_rhodal = nullptr;
        m_nivla = nullptr;
        // Both logs are emptied between rows, or text left by an earlier row could satisfy a later
        // row's search.
        m_root.writeFile("FlashDisk/Vondrel/Errors.log", "");
        m_root.writeFile("FlashDisk/Vondrel/Reports.log", "");
    }
}

// A failed start reports the code of its own failing step on the report log.
TEST_F(RhodalLibrary, AFailedStartReportsItsCode) {
    writeTwoTestVoices();
    loadLibraries(1);
    setenv("NSC_INJECT", "nscGetServerInfo=-14", 1);
    EXPECT_EQ(initialize(), 0);
    EXPECT_NE(m_root.reportLog().find("init - Error: -14\n"), std::string::npos)
        << m_root.reportLog();
}

TEST_F(RhodalLibrary, WithoutUlmetTheLoaderRefusesAndEveryExportFails) {
    // The file is removed before anything is loaded, so loadLibraries is not used here and both
    // fixture handles stay null.
    std::filesystem::remove(m_root.host("FlashDisk/Vondrel/libUlmet.so"));
    EXPECT_EQ(platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Rhodal.dll"), nullptr);
    // Going straight to dlopen gets past the platform loader's refusal, so the exports can be
    // called in a library whose Ulmet is absent.
    void* direct = dlopen(m_root.host("FlashDisk/Vondrel/libRhodal.so").c_str(), RTLD_NOW);
    ASSERT_NE(direct, nullptr);
    // RH looks names up through m_rhodal, which is null here, so the exports are taken from the
    // direct handle, with their types still read from the header.
    auto init = reinterpret_cast<decltype(&rh_initialize)>(dlsym(direct, "rh_initialize"));
    auto count = reinterpret_cast<decltype(&rh_getVoicesCount)>(dlsym(direct, "rh_getVoicesCount"));
    auto name = reinterpret_cast<decltype(&rh_getVoiceName)>(dlsym(direct, "rh_getVoiceName"));
    EXPECT_EQ(init(kNvlFolder, kVoicesFolder, kLanguagesFolder, u"f", u"d"), 0);
    EXPECT_EQ(count(), 0);
    EXPECT_STREQ(name(0), "");
    dlclose(direct);
}

}  // namespace
}  // namespace test
