// The file manager driven through orlam as its user drives it: main-menu item 3 opens it in the
// notes folder, keys walk, mark, copy, move, delete and rename; checked on the transcript
// (message N says "mN."), the files on the root and the error log. The chooser runs through
// shell-harness choose.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <VStrings>

#include "platform/storage/files.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::press;
using test::presses;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";

// Default key-map codes the scripts type.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kAccept = 0x05;
constexpr uint16_t kFirst = 0x0C;
constexpr uint16_t kParent = 0x9D;  // the line editor's backspace too
constexpr uint16_t kMenu = 0x8E;
constexpr uint16_t kCopy = 0x03;
constexpr uint16_t kPaste = 0x16;
constexpr uint16_t kCut = 0x18;
constexpr uint16_t kDelete = 0x04;
constexpr uint16_t kMark = 0xDF;
constexpr uint16_t kReviewMarks = 0x0D;
constexpr uint16_t kRename = 0xB5;
constexpr uint16_t kNewFolder = 0x09;
constexpr uint16_t kSort = 0x3B;
constexpr uint16_t kEntryInfo = 0x39;
constexpr uint16_t kFreeSpace = 0x49;
constexpr uint16_t kHelp = 0x1C;
constexpr int kNotesItem = 3;

std::string openNotes() {
    return presses(kNext, kNotesItem) + press(kSpace);
}

// From the notes folder to the root of the SD card: up to the flash disk's root, up to the
// roots, the next present drive, in.
std::string toSdCard() {
    return presses(kParent, 2) + press(kNext) + press(kSpace);
}

// Every entry below a host folder with its bytes, for comparing trees.
std::vector<std::pair<std::string, std::string>> treeOf(const std::string& host) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& item : fs::recursive_directory_iterator(host))
        entries.emplace_back(fs::relative(item.path(), host).string(),
                             item.is_directory() ? "/" : test::readHostFile(item.path().string()));
    std::sort(entries.begin(), entries.end());
    return entries;
}

ino_t inodeOf(const std::string& host) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileManagerDevice : public ::testing::Test {
protected:
    FileManagerDevice() {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
        device.root().makeFolder("FlashDisk/Notes/Archiwum");
        device.root().writeFile("FlashDisk/Notes/a.txt", "alfa\r\n");
        device.root().writeFile("FlashDisk/Notes/b.txt", "beta\r\n");
        device.root().writeFile("FlashDisk/Notes/c.wav", std::string(100, 'w'));
        device.root().writeFile("FlashDisk/Notes/h.txt", "hidden");
        device.root().writeFile("SD Card/keep.txt", "k");
        // The device root is this process's platform root too: attributes are set through it.
        EXPECT_TRUE(
            platform::setFileAttributes(u"\\Flashdisk\\Notes\\h.txt", platform::kAttributeHidden));
    }

    test::HarnessRun run(const std::string& keys, const std::vector<std::string>& extra = {}) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(), {"--time-scale", "5"});
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runHarness(device, ORLAM, args, script, 180000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    Texts errors() const { return exists(kErrorLog) ? test::lines(file(kErrorLog)) : Texts{}; }

    const test::TestDevice device{{.testVoice = true}};
};

// Notes holds a folder, three files and a hidden one: the hidden one is never counted.
TEST_F(FileManagerDevice, EntriesAreSaidWithTheirPlaceAndTheFilterAndSortKeepThem) {
    const test::HarnessRun r =
        run(openNotes() + presses(kNext, 4) + press(kFirst) + press(kSpace) + press(kParent) +
            press('b') + press('b') + press(kSort) + presses(kNext, 3) + press(kSpace));
    EXPECT_TRUE(inOrder(r.spoken, {"main_menu 3.", "Archiwum m31   1 m232 4.", "a  txt 2 m232 4.",
                                   "b  txt 3 m232 4.", "c  wav 4 m232 4.", "c  wav 4 m232 4.",
                                   "Archiwum m31   1 m232 4.", "m32.", "Archiwum m31   1 m232 4.",
                                   "b  txt 1 m232 1.", "b  txt 1 m232 1.", "m305.", "m306.",
                                   "m307.", "m308.", "b  txt 1 m232 1."}))
        << testing::PrintToString(r.spoken) << r.program.err;
    for (const std::string& said : r.spoken)
        EXPECT_EQ(said.find("h  txt"), std::string::npos);
}

TEST_F(FileManagerDevice, MarkedFilesArePastedInTheSdCardByteForByte) {
    const test::HarnessRun r =
        run(openNotes() + press(kNext) + press(kMark) + press(kNext) + press(kMark) + toSdCard() +
            press(kPaste) + press(kYes) + press(kReviewMarks));
    EXPECT_TRUE(inOrder(r.spoken, {"a  txt 2 m232 4.", "m353.", "b  txt 3 m232 4.", "m353.",
                                   "m668.", "m355.", "m356."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(file("SD Card/a.txt"), "alfa\r\n");
    EXPECT_EQ(file("SD Card/b.txt"), "beta\r\n");
    EXPECT_EQ(file("FlashDisk/Notes/a.txt"), "alfa\r\n");
}

// A new card holds nothing: it is among the drives all the same (the missing ones are not), and
// a file copied onto it lands there.
TEST_F(FileManagerDevice, AnEmptyCardIsOfferedAndTakesACopy) {
    fs::remove(device.root().host("SD Card/keep.txt"));
    ASSERT_TRUE(fs::is_empty(device.root().host("SD Card")));
    const test::HarnessRun r = run(openNotes() + press(kNext) + press(kCopy) + presses(kParent, 2) +
                                   presses(kNext, 3) + press(kSpace) + press(kPaste));
    EXPECT_TRUE(inOrder(r.spoken, {"a  txt 2 m232 4.", "m20.", "FlashDisk  .", "SD Card  .",
                                   "FlashDisk  .", "SD Card  .", "m32.", "m355."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(file("SD Card/a.txt"), "alfa\r\n");
    EXPECT_EQ(file("FlashDisk/Notes/a.txt"), "alfa\r\n");
}

TEST_F(FileManagerDevice, ACutWithinTheFlashIsARename) {
    const ino_t inode = inodeOf(device.root().host("FlashDisk/Notes/a.txt"));
    const test::HarnessRun r = run(openNotes() + press(kNext) + press(kCut) + press(kFirst) +
                                   press(kSpace) + press(kPaste));
    EXPECT_TRUE(inOrder(r.spoken, {"a  txt 2 m232 4.", "m20.", "m32.", "m350."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(inodeOf(device.root().host("FlashDisk/Notes/Archiwum/a.txt")), inode);
    EXPECT_FALSE(exists("FlashDisk/Notes/a.txt"));
}

// A tree of three files, a hidden sidecar and a sub-folder, cut to the SD card: whole there
// and gone here; on a card with too little room, 862 and the source as it was.
TEST_F(FileManagerDevice, AFolderMovedToTheCardGoesWholeOrNotAtAll) {
    device.root().writeFile("FlashDisk/Notes/Drzewo/1.txt", std::string(1500, '1'));
    device.root().writeFile("FlashDisk/Notes/Drzewo/2.txt", std::string(1500, '2'));
    device.root().writeFile("FlashDisk/Notes/Drzewo/3.wav", std::string(1500, '3'));
    device.root().writeFile("FlashDisk/Notes/Drzewo/3.wav.zaz", std::string(400, 'z'));
    device.root().writeFile("FlashDisk/Notes/Drzewo/Pod/4.txt", "cztery");
    ASSERT_TRUE(platform::setFileAttributes(u"\\Flashdisk\\Notes\\Drzewo\\3.wav.zaz",
                                            platform::kAttributeHidden));
    const auto tree = treeOf(device.root().host("FlashDisk/Notes/Drzewo"));
    const std::string keys = openNotes() + press(kNext) + press(kCut) + toSdCard() + press(kPaste);

    test::HarnessRun r = run(keys, {"--free", "SD Card=3000"});
    EXPECT_TRUE(inOrder(r.spoken, {"Drzewo m31   2 m232 5.", "m20.", "m862."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(treeOf(device.root().host("FlashDisk/Notes/Drzewo")), tree);
    EXPECT_FALSE(exists("SD Card/Drzewo"));

    r = run(keys);
    EXPECT_TRUE(inOrder(r.spoken, {"m20.", "m863."})) << testing::PrintToString(r.spoken);
    EXPECT_EQ(treeOf(device.root().host("SD Card/Drzewo")), tree);
    EXPECT_FALSE(exists("FlashDisk/Notes/Drzewo"));
}

TEST_F(FileManagerDevice, NothingIsPastedOntoItself) {
    device.root().makeFolder("FlashDisk/Notes/Archiwum/Pod");
    const auto before = treeOf(device.root().host("FlashDisk/Notes"));
    const std::string intoPod = press(kSpace) + press(kSpace) + press(kPaste) + presses(kParent, 2);
    const test::HarnessRun r = run(openNotes() + press(kCopy) + intoPod + press(kCut) + intoPod +
                                   press(kNext) + press(kCopy) + press(kPaste) + press(kCut) +
                                   press(kPaste) + press(kMark) + press(kPaste) + press(kCut));
    EXPECT_TRUE(inOrder(r.spoken, {"m20.", "m349.", "m20.", "m862.", "a  txt 2 m232 4.", "m20.",
                                   "m349.", "m20.", "m351.", "m353.", "m349.", "m351."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m668."), 0);
    EXPECT_EQ(treeOf(device.root().host("FlashDisk/Notes")), before);
}

TEST_F(FileManagerDevice, DeletionsAskAndTakeOnlyWhatWasAgreed) {
    device.root().writeFile("FlashDisk/Notes/Pelny/1.txt", "1");
    device.root().writeFile("FlashDisk/Notes/Pelny/Pod/2.txt", "2");
    device.root().writeFile("FlashDisk/Notes/Pelny/ro.txt", "r");
    ASSERT_TRUE(platform::setFileAttributes(u"\\Flashdisk\\Notes\\Pelny\\ro.txt",
                                            platform::kAttributeReadOnly));
    // Notes: Archiwum, Pelny, a.txt, b.txt, c.wav.
    const std::string deletePelny = press(kFirst) + press(kNext) + press(kDelete) + press(kYes);
    const test::HarnessRun r =
        run(openNotes() + deletePelny + press('n') + deletePelny + press(kYes) + press(kYes) +
            press(kFirst) + press(kNext) + press(kDelete) + press(kYes) + press(kMark) +
            press(kNext) + press(kMark) + press(kDelete) + press(kYes, 6000));
    EXPECT_TRUE(
        inOrder(r.spoken, {"m144. Pelny", "m488.", "m143.", "m144. Pelny", "m488.", "m861. ro.txt",
                           "m142.", "m33. a.txt", "m34.", "m353.", "m353.", "m358. 2 m362."}))
        << testing::PrintToString(r.spoken);
    EXPECT_FALSE(exists("FlashDisk/Notes/Pelny"));
    EXPECT_FALSE(exists("FlashDisk/Notes/a.txt"));
    EXPECT_FALSE(exists("FlashDisk/Notes/b.txt"));
    EXPECT_FALSE(exists("FlashDisk/Notes/c.wav"));
    EXPECT_TRUE(exists("FlashDisk/Notes/Archiwum"));
}

TEST_F(FileManagerDevice, RenamesAndNewFoldersRefuseNamesInUse) {
    const std::string rename = press(kRename) + presses(kParent, 5, 1000);
    const std::string newFolder = press(kNewFolder) + test::typed("Nowy", 1000) + press(kAccept);
    const test::HarnessRun r =
        run(openNotes() + press(kNext) + rename + test::typed("d.txt", 1000) + press(kAccept) +
            press(kFirst) + press(kNext) + rename + test::typed("c.wav", 1000) + press(kAccept) +
            newFolder + newFolder + press(kNewFolder) + test::typed("x\\y", 1000) + press(kAccept));
    EXPECT_TRUE(inOrder(r.spoken, {"m28.", "d  txt 4 m232 4.", "m28.", "m498.", "m36.", "m37.",
                                   "m36.", "m38.", "m36.", "m38."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(file("FlashDisk/Notes/d.txt"), "alfa\r\n");
    EXPECT_EQ(file("FlashDisk/Notes/b.txt"), "beta\r\n");
    EXPECT_EQ(file("FlashDisk/Notes/c.wav"), std::string(100, 'w'));
    EXPECT_TRUE(fs::is_directory(device.root().host("FlashDisk/Notes/Nowy")));
    EXPECT_FALSE(exists("FlashDisk/Notes/x"));  // a name holding a backslash makes nothing
    EXPECT_FALSE(exists("FlashDisk/Notes/xy"));
}

TEST_F(FileManagerDevice, EntryInformationAndFreeSpace) {
    const test::HarnessRun r =
        run(openNotes() + press(kNext) + press(kEntryInfo) + toSdCard() + press(kFreeSpace),
            {"--free", "SD Card=3226468359"});
    const auto info = std::find_if(r.spoken.begin(), r.spoken.end(), [](const std::string& said) {
        return said.rfind("m255.", 0) == 0;
    });
    ASSERT_NE(info, r.spoken.end()) << testing::PrintToString(r.spoken);
    const std::string time = R"(\d{1,2}\. \d{1,2}\. \d{4}\. m257\. \d{1,2}\. \d{1,2})";
    EXPECT_TRUE(std::regex_match(
        *info, std::regex("m255\\. " + time + "\\. m256\\. " + time + "\\. m309\\. 6 m165\\.")))
        << *info;
    EXPECT_TRUE(inOrder(r.spoken, {"m161. SD Card 3 m907. 5 m163. 7 m165."}))
        << testing::PrintToString(r.spoken);
}

// With the image's own Polish messages: a file's size and a drive's free space are said with
// each count's unit in the form the count takes.
TEST_F(FileManagerDevice, SizesAreSaidInTheFormTheirCountsTake) {
    const std::string messages = "FlashDisk/Vondrel/Languages/Polish/system_comments.vdl";
    device.root().writeFile(messages, test::readHostFile(test::deviceImagePath() + "/" + messages));
    device.root().writeFile("FlashDisk/Notes/a.txt", std::string(2952, 'a'));
    // 2 GiB, 1 MiB, 2 KiB and 952 bytes.
    const test::HarnessRun r =
        run(openNotes() + press(kNext) + press(kEntryInfo) + toSdCard() + press(kFreeSpace),
            {"--free", "SD Card=2148535224"});
    const auto info = std::find_if(r.spoken.begin(), r.spoken.end(), [](const std::string& said) {
        return said.rfind("Utworzono", 0) == 0;
    });
    ASSERT_NE(info, r.spoken.end()) << testing::PrintToString(r.spoken);
    const std::string size = ". Rozmiar. 2952 bajty";
    EXPECT_TRUE(info->size() > size.size() && info->substr(info->size() - size.size()) == size)
        << *info;
    EXPECT_TRUE(inOrder(r.spoken, {"Wolne miejsce na SD Card 2 gigabajty jeden megabajt "
                                   "2 kilobajty 952 bajty"}))
        << testing::PrintToString(r.spoken);
}

TEST_F(FileManagerDevice, TheMenuGoesRoundAndHelpComesBack) {
    device.root().writeFile("FlashDisk/Vondrel/Languages/Polish/Pomoc/file_manager_help.txt",
                            test::utf16File(u"Pomoc plikow."));
    const test::HarnessRun r =
        run(openNotes() + press(kMenu) + presses(kNext, 20, 1500) + press(kBack) + press(kMenu) +
            presses(kPrevious, 5, 1500) + press(kSpace) + press(kHelp, 5000) + press(kBack));
    Texts wanted = {"file_manager_menu 0."};
    for (int line = 1; line <= 19; ++line)
        wanted.push_back("file_manager_menu " + std::to_string(line) + ".");
    wanted.insert(wanted.end(),
                  {"file_manager_menu 0.", "Archiwum m31   1 m232 4.", "file_manager_menu 1.",
                   "file_manager_menu 0.", "file_manager_menu 19.", "file_manager_menu 16."});
    EXPECT_TRUE(inOrder(r.spoken, wanted)) << testing::PrintToString(r.spoken);
    // The item chosen last, 16, says the free space.
    const auto space = std::find(r.spoken.rbegin(), r.spoken.rend(), "file_manager_menu 16.");
    ASSERT_NE(space, r.spoken.rend());
    ASSERT_NE(space, r.spoken.rbegin());
    EXPECT_EQ(space[-1].rfind("m161. Flashdisk", 0), 0u) << space[-1];
    EXPECT_TRUE(inOrder(r.spoken, {"Pomoc plikow.", "m770."})) << testing::PrintToString(r.spoken);
}

// Item 11 of the menu ends the manager with the places key: the main loop opens the places
// (none saved: message 509).
TEST_F(FileManagerDevice, ThePlacesItemHandsItsKeyToTheMainLoop) {
    const test::HarnessRun r =
        run(openNotes() + press(kMenu) + presses(kNext, 11, 1500) + press(kSpace, 5000));
    EXPECT_TRUE(inOrder(r.spoken, {"file_manager_menu 11.", "m509."}))
        << testing::PrintToString(r.spoken);
}

TEST_F(FileManagerDevice, AnArchiveIsUnpackedBesideItOnlyWhenSafe) {
    ASSERT_TRUE(test::writeZip(device.root().host("FlashDisk/Notes/Archiwum/z.zip"),
                               {{"w/x.txt", "iks"}, {"y.txt", "igrek"}}));
    ASSERT_TRUE(test::writeZip(device.root().host("FlashDisk/Notes/Archiwum/zle.zip"),
                               {{"../x.txt", "poza"}}));
    // Archiwum: z.zip, zle.zip.
    const test::HarnessRun r =
        run(openNotes() + press(kSpace) + press(kNext) + press(kSpace) + press(kYes) +
            press(kFirst) + press(kSpace) + press(kYes, 6000) + press(kYes, 6000));
    EXPECT_TRUE(inOrder(r.spoken, {"m855.", "m857.", "m855.", "m856.", "m34."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(file("FlashDisk/Notes/Archiwum/w/x.txt"), "iks");
    EXPECT_EQ(file("FlashDisk/Notes/Archiwum/y.txt"), "igrek");
    EXPECT_FALSE(exists("FlashDisk/Notes/Archiwum/z.zip"));
    EXPECT_TRUE(exists("FlashDisk/Notes/Archiwum/zle.zip"));
    EXPECT_FALSE(exists("FlashDisk/Notes/x.txt"));
}

// Documents that do not convert: an empty DOCX, a DOCX without its body part, an EPUB that is
// no archive. Each open, and the open in the editor, says that the file cannot be opened
// (message 1), leaves nothing beside it, and the manager stays on the file, answering the next
// key.
TEST_F(FileManagerDevice, ADocumentThatDoesNotConvertSaysSoAndTheManagerStays) {
    const std::string folder = "FlashDisk/Notes/Archiwum/";
    device.root().writeFile(folder + "empty.docx", "");
    ASSERT_TRUE(test::writeZip(device.root().host(folder + "nobody.docx"),
                               {{"[Content_Types].xml", "<Types/>"}, {"word/styles.xml", "<s/>"}}));
    device.root().writeFile(folder + "notzip.epub", "To nie jest archiwum.\r\n");
    const test::HarnessRun r =
        run(openNotes() + press(kSpace) + press(kSpace) + press(kNext) + press(kSpace) +
            press(kNext) + press(kSpace) + press(kFirst) + press(kAccept));
    EXPECT_TRUE(inOrder(r.spoken, {"empty  docx 1 m232 3.", "m1.", "empty  docx 1 m232 3.",
                                   "nobody  docx 2 m232 3.", "m1.", "nobody  docx 2 m232 3.",
                                   "notzip  epub 3 m232 3.", "m1.", "notzip  epub 3 m232 3.",
                                   "empty  docx 1 m232 3.", "m1.", "empty  docx 1 m232 3."}))
        << testing::PrintToString(r.spoken);
    const Texts left = {"empty.docx", "nobody.docx", "notzip.epub"};
    Texts listed;
    for (const auto& item : fs::directory_iterator(device.root().host(folder)))
        listed.push_back(item.path().filename().string());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, left);
}

// The same document opened as a book says that the book cannot be opened (message 346) before
// the main menu comes back.
TEST_F(FileManagerDevice, ADocumentThatDoesNotConvertIsNotOpenedAsABook) {
    device.root().writeFile("FlashDisk/Notes/Archiwum/empty.docx", "");
    const uint16_t kOpenBook = 0x0F;
    const test::HarnessRun r = run(openNotes() + press(kSpace) + press(kOpenBook, 4000));
    EXPECT_TRUE(inOrder(r.spoken, {"empty  docx 1 m232 1.", "m346.", "m172. m238."}))
        << testing::PrintToString(r.spoken);
    EXPECT_FALSE(exists("FlashDisk/Notes/Archiwum/empt%.txt"));
}

// A text read aloud from the manager keeps the letters of other languages for the voice: the
// name of Valentin Haüy is not cut in two, and a portion of such letters alone is said.
TEST_F(FileManagerDevice, LettersOfOtherLanguagesAreReadAsLetters) {
    const std::u16string text = u"Valentin Haüy, Müller i Ørsted; ßé ñç åÉ zażółć\r\n";
    device.root().writeFile("FlashDisk/Notes/Archiwum/haüy.txt", "\xFF\xFE" + utf16ToUtf16le(text));
    const test::HarnessRun r = run(openNotes() + press(kSpace) + press(kSpace, 4000));
    EXPECT_TRUE(inOrder(r.spoken, {"Valentin Haüy ", "Müller i Ørsted ", "ßé ñç åÉ zażółć  "}))
        << testing::PrintToString(r.spoken);
}

// An old Polish page written with character entities is read with its letters: named entities
// of HTML 4 and numeric ones become their characters, an unknown one a blank.
TEST_F(FileManagerDevice, APageWrittenWithEntitiesIsReadWithItsLetters) {
    device.root().writeFile(
        "FlashDisk/Notes/Archiwum/stara.htm",
        "<html><head><title>Stara</title></head><body><p>Zaj&#281;cia &oacute;sme &#xF3;semki "
        "&#X17C;&oacute;&#322;w &bogus;koniec</p></body></html>");
    const test::HarnessRun r = run(openNotes() + press(kSpace) + press(kSpace, 4000));
    EXPECT_TRUE(inOrder(r.spoken, {"stara  htm 1 m232 1.", "Zajęcia ósme ósemki żółw  koniec  "}))
        << testing::PrintToString(r.spoken);
    EXPECT_FALSE(exists("FlashDisk/Notes/Archiwum/star%.txt"));
}

// The chooser shows folders and .wav files only, said without their extension.
TEST_F(FileManagerDevice, TheChooserOffersFoldersAndFilesOfItsExtension) {
    device.root().writeFile("FlashDisk/Notes/d.wav", std::string(50, 'd'));
    const std::vector<std::string> args = {"--time-scale", "5", "choose", "wav",
                                           "\\Flashdisk\\Notes\\"};
    test::HarnessRun r = test::runHarness(device, SHELL_HARNESS, args,
                                          "wait 2000\n" + presses(kNext, 3) + press(kSpace));
    EXPECT_TRUE(inOrder(r.spoken, {"Archiwum m31  .", "c.", "d.", "d."}))
        << testing::PrintToString(r.spoken);
    for (const std::string& said : r.spoken)
        EXPECT_EQ(said.find("txt"), std::string::npos) << said;
    EXPECT_NE(r.program.out.find("choose: 0x20 \\Flashdisk\\Notes\\ d.wav\n"), std::string::npos)
        << r.program.out << r.program.err;

    r = test::runHarness(device, SHELL_HARNESS, args, "wait 2000\n" + press(kBack));
    EXPECT_NE(r.program.out.find("choose: 0x1A \\Flashdisk\\Notes\\ "), std::string::npos)
        << r.program.out << r.program.err;
}

}  // namespace
