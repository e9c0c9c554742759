/*
 * Tests the kit's validators and file helpers. Each validator gets a table of texts with the
 * expected answer. The file tests use a fixture that points XDG_DATA_HOME, XDG_CACHE_HOME and
 * TMPDIR at a per-process folder under the system temp folder, so every helper works in a place
 * the test owns and removes afterwards. They check that making, removing, copying and looking up
 * files stays inside the application's folders despite .. parts and links. They also check that
 * the temporary folder is never one that something else already occupies.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/kit/kit_lib.h"
#include "platform/base/log.h"

namespace shebao {
namespace {

namespace fs = std::filesystem;

struct ValidatorCase {
    std::string text;
    bool valid;
};

// Lets gtest print a case as its text and expected answer.
void PrintTo(const ValidatorCase& c, std::ostream* os) { *os << "\"" << c.text << "\" -> " << c.valid; }

class Mobile : public ::testing::TestWithParam<ValidatorCase> {};
TEST_P(Mobile, MatchesOneOfTheFourPatterns) { EXPECT_EQ(KWZKitLib::validateMobile(GetParam().text), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Mobile,
    ::testing::Values(ValidatorCase{"13912345678", true}, ValidatorCase{"18512345678", true},
                      ValidatorCase{"13012345678", true}, ValidatorCase{"15012345678", true},
                      ValidatorCase{"15312345678", true},   // 5[0-35-9] takes 3
                      ValidatorCase{"15412345678", false},  // ... but not 4
                      ValidatorCase{"18012345678", true}, ValidatorCase{"18112345678", false},
                      ValidatorCase{"17012345678", false}, ValidatorCase{"14712345678", false},
                      ValidatorCase{"12012345678", false},
                      ValidatorCase{"1391234567", false},    // ten digits
                      ValidatorCase{"139123456789", false},  // twelve digits
                      ValidatorCase{"1391234567a", false}, ValidatorCase{" 13912345678", false},
                      ValidatorCase{"13912345678\n", false},
                      ValidatorCase{"１３９１２３４５６７８", false},  // full-width digits
                      ValidatorCase{"", false}));

class Identity : public ::testing::TestWithParam<ValidatorCase> {};
TEST_P(Identity, EighteenCharactersWithTheStandardsCheckCharacter) {
    EXPECT_EQ(KWZKitLib::checkIdentityCardNo(GetParam().text), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Identity,
    ::testing::Values(ValidatorCase{"11010519491231002X", true},
                      ValidatorCase{"11010519491231002x", true},  // x typed for X
                      ValidatorCase{"210102199001011237", true}, ValidatorCase{"210102197001010032", true},
                      ValidatorCase{"210102199001011236", false},  // wrong check digit
                      ValidatorCase{"110105194912310021", false},  // a digit where X belongs
                      ValidatorCase{"21010219900101123", false},   // 17 characters
                      ValidatorCase{"2101021990010112377", false}, // 19 characters
                      ValidatorCase{"21010219900A011237", false},  // a letter among the first 17
                      ValidatorCase{"+10102199001011237", false},  // a sign is no digit
                      ValidatorCase{" 10102199001011237", false},  // nor a blank
                      ValidatorCase{"２１０１０２１９９００１０１１２３７", false},
                      ValidatorCase{"", false}));

TEST(IdentityCheck, CheckCharacterOfTheStandard) {
    // With the weights 7,9,10,5,8,4,2,1,6,3,7,9,10,5,8,4,2, the digits of 11010519491231002 sum to
    // 167. 167 mod 11 is 2, and the remainders 0 to 10 map to 1,0,X,9,8,7,6,5,4,3,2, so 2 gives X.
    // The second number sums to 137, which leaves 5 and gives 7.
    EXPECT_EQ(KWZKitLib::identityCheckCharacter("11010519491231002"), 'X');
    EXPECT_EQ(KWZKitLib::identityCheckCharacter("21010219900101123"), '7');
    // Sixteen characters, or a letter among the seventeen, give '\0': no check character.
    EXPECT_EQ(KWZKitLib::identityCheckCharacter("2101021990010112"), '\0');
    EXPECT_EQ(KWZKitLib::identityCheckCharacter("2101021990010112a"), '\0');
}

class Email : public ::testing::TestWithParam<ValidatorCase> {};
TEST_P(Email, MatchesThePattern) { EXPECT_EQ(KWZKitLib::isEmailAddress(GetParam().text), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Email,
    ::testing::Values(ValidatorCase{"user@example.com", true}, ValidatorCase{"first.last-x@mail.example.cn", true},
                      ValidatorCase{"a_b@c-d.ef", true},
                      ValidatorCase{"user@examplecom", true},   // the unescaped "." takes any character
                      ValidatorCase{"张三@example.com", true},  // word characters of any script
                      ValidatorCase{"user@例子.com", false},     // the domain is Latin letters and digits
                      ValidatorCase{"user.@example.com", false}, ValidatorCase{".user@example.com", false},
                      ValidatorCase{"user@example", true},  // "examp", any "l", "e": the loose "." at work
                      ValidatorCase{"user@@example.com", false}, ValidatorCase{"user example@x.com", false},
                      ValidatorCase{"user@example.com\n", false}, ValidatorCase{"@example.com", false},
                      ValidatorCase{"", false}));

class Zipcode : public ::testing::TestWithParam<ValidatorCase> {};
TEST_P(Zipcode, SixAsciiDigits) { EXPECT_EQ(KWZKitLib::isValidZipcode(GetParam().text), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(Cases, Zipcode,
                         ::testing::Values(ValidatorCase{"110000", true}, ValidatorCase{"000000", true},
                                           ValidatorCase{"11000", false}, ValidatorCase{"1100000", false},
                                           ValidatorCase{"11000a", false}, ValidatorCase{"11000 ", false},
                                           ValidatorCase{"１１００００", false}, ValidatorCase{"", false}));

class UserName : public ::testing::TestWithParam<ValidatorCase> {};
TEST_P(UserName, FourToFifteenStartingWithALetter) {
    EXPECT_EQ(KWZKitLib::ValidateUserName(GetParam().text), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(Cases, UserName,
                         ::testing::Values(ValidatorCase{"abc_1", true}, ValidatorCase{"Ab12", true},
                                           ValidatorCase{"a23456789012345", true},    // 15
                                           ValidatorCase{"a234567890123456", false},  // 16
                                           ValidatorCase{"1abc", false}, ValidatorCase{"_abc", false},
                                           ValidatorCase{"abc", false}, ValidatorCase{"ab-cd", false},
                                           ValidatorCase{"abc张", false}, ValidatorCase{"张abcd", false},
                                           ValidatorCase{"abc d", false}, ValidatorCase{"", false}));

// File helpers, with the application's folders under a folder of the test.
class FileHelpers : public ::testing::Test {
protected:
    // The variables the fixture points at its own folders, as they were
    // before; given back after each test, so that the next test (and the
    // next fixture's temporary folder) does not start from a folder that
    // this one removed.
    struct SavedVariable {
        // Points at a literal from the list in the initialiser below, so it outlives the fixture.
        const char* name;
        // Empty for a variable that was unset, so TearDown unsets it again rather than setting an
        // empty text.
        std::optional<std::string> value;
    };
    // Runs when the fixture is constructed, before SetUp changes the variables.
    std::vector<SavedVariable> saved = [] {
        std::vector<SavedVariable> v;
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            v.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        return v;
    }();
    // The process id keeps concurrent runs apart. Each test of the process reuses this path, and
    // TearDown removes it.
    fs::path base = fs::temp_directory_path() / ("kit-files-" + std::to_string(::getpid()));
    fs::path outside = base / "outside";
    std::string docs;

    void SetUp() override {
        fs::create_directories(outside);
        ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (base / "cache").c_str(), 1);
        ::setenv("TMPDIR", (base / "tmp").c_str(), 1);
        // Only TMPDIR's folder is made here, because getTemPath makes its own folder inside it.
        // The documents folder comes from getDocumentsPath, as the first test checks with stat.
        fs::create_directories(base / "tmp");
        // Read after the variables point at base, so the path lies under base/data.
        docs = KWZFoundationLib::getDocumentsPath();
    }
    void TearDown() override {
        // Removed before the variables are restored, while they still point inside base.
        fs::remove_all(base);
        for (const auto& v : saved) {
            if (v.value) {
                ::setenv(v.name, v.value->c_str(), 1);
            } else {
                ::unsetenv(v.name);
            }
        }
    }
    // Overwrites the file. Into a missing folder it writes nothing, since a failed ofstream
    // ignores output.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        // Reads the whole file; a missing file gives an empty text.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FileHelpers, FoldersComeFromXdgAndAreMadeForTheOwnerOnly) {
    // Documents lies under XDG_DATA_HOME/shebao, the cache folder is XDG_CACHE_HOME/shebao, and
    // the temporary folder is TMPDIR/shebao-<uid>.
    EXPECT_EQ(docs, (base / "data" / "shebao" / "Documents").string());
    EXPECT_EQ(KWZFoundationLib::getCachesPath(), (base / "cache" / "shebao").string());
    EXPECT_EQ(KWZFoundationLib::getTemPath(), (base / "tmp" / ("shebao-" + std::to_string(::getuid()))).string());
    struct stat st{};
    ASSERT_EQ(::stat(docs.c_str(), &st), 0);
    // Only the owner's read, write and search bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A relative XDG path is ignored, as the XDG rules say.
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    // With the relative value ignored, the answer falls back to $HOME/.cache/shebao, outside base.
    EXPECT_EQ(KWZFoundationLib::getCachesPath(), std::string(std::getenv("HOME")) + "/.cache/shebao");
}

TEST_F(FileHelpers, CreateAndRemoveFolders) {
    std::string nested = docs + "/a/b/c";
    // Every missing level of a/b/c is made.
    EXPECT_TRUE(KWZFoundationLib::createFolder(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_FALSE(KWZFoundationLib::createFolder(nested));  // there already
    write(docs + "/a/file", "x");
    // A file in the way: nothing made, but the answer is still yes.
    EXPECT_TRUE(KWZFoundationLib::createFolder(docs + "/a/file/sub"));
    EXPECT_FALSE(fs::exists(docs + "/a/file/sub"));

    // Removes the folder with everything below it, both the nested folders and the file.
    EXPECT_TRUE(KWZFoundationLib::removeFolder(docs + "/a"));
    EXPECT_FALSE(fs::exists(docs + "/a"));
    // A path that is not there counts as removed.
    EXPECT_TRUE(KWZFoundationLib::removeFolder(docs + "/missing"));
    write(docs + "/plain", "x");
    // A plain file is removed too.
    EXPECT_TRUE(KWZFoundationLib::removeFolder(docs + "/plain"));
    EXPECT_FALSE(fs::exists(docs + "/plain"));
}

TEST_F(FileHelpers, PathsOutOfTheFoldersAreRefused) {
    write(outside / "keep", "precious");
    // Begins with docs as text, but the .. parts lead to base/outside, so the answer must come
    // from the resolved path.
    std::string escape = docs + "/../../../outside";
    EXPECT_FALSE(KWZFoundationLib::removeFolder(escape));
    EXPECT_FALSE(KWZFoundationLib::removeFolder(outside.string()));
    EXPECT_FALSE(KWZFoundationLib::removeFolder(docs));  // the folder itself
    EXPECT_FALSE(KWZFoundationLib::removeFolder("relative/path"));
    // docs/.. is base/data/shebao, the parent of Documents, which counts as outside.
    EXPECT_FALSE(KWZFoundationLib::createFolder(docs + "/../escaped"));
    EXPECT_FALSE(KWZFoundationLib::createFolder((outside / "new").string()));
    EXPECT_FALSE(fs::exists(base / "data" / "shebao" / "escaped"));
    EXPECT_FALSE(fs::exists(outside / "new"));
    EXPECT_EQ(read(outside / "keep"), "precious");

    // A link inside the folder that points out of it leads nowhere.
    fs::create_directory_symlink(outside, docs + "/link");
    // keep is reachable only through the link, so removal is refused and the file survives.
    EXPECT_FALSE(KWZFoundationLib::removeFolder(docs + "/link/keep"));
    EXPECT_FALSE(KWZFoundationLib::createFolder(docs + "/link/made"));
    EXPECT_FALSE(KWZFoundationLib::copyMissingFile((outside / "keep").string(), docs + "/link"));
    EXPECT_EQ(read(outside / "keep"), "precious");
    EXPECT_FALSE(fs::exists(outside / "made"));
    // Removing the link removes the link, not what it points to.
    EXPECT_TRUE(KWZFoundationLib::removeFolder(docs + "/link"));
    // symlink_status does not follow links, so this shows the link itself is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(docs + "/link")));
    EXPECT_EQ(read(outside / "keep"), "precious");
}

TEST_F(FileHelpers, CopyMissingFileNeverOverwrites) {
    write(outside / "config.xml", "new");
    EXPECT_TRUE(KWZFoundationLib::copyMissingFile((outside / "config.xml").string(), docs));
    EXPECT_EQ(read(docs + "/config.xml"), "new");
    write(outside / "config.xml", "newer");
    // The first copy already put the file there, so the answer is false and the old content stays.
    EXPECT_FALSE(KWZFoundationLib::copyMissingFile((outside / "config.xml").string(), docs));
    EXPECT_EQ(read(docs + "/config.xml"), "new");
    // A missing source copies nothing.
    EXPECT_FALSE(KWZFoundationLib::copyMissingFile((outside / "none").string(), docs));
    EXPECT_FALSE(fs::exists(docs + "/none"));
    // A target folder out of the application's folders is refused.
    write(base / "src", "s");
    EXPECT_FALSE(KWZFoundationLib::copyMissingFile((base / "src").string(), outside.string()));
    EXPECT_FALSE(fs::exists(outside / "src"));
    // docs/.. resolves outside the folders, so the copy is refused even though the text begins
    // with docs.
    EXPECT_FALSE(KWZFoundationLib::copyMissingFile((base / "src").string(), docs + "/.."));
}

TEST_F(FileHelpers, ExistenceOfAPlainNameInAFolder) {
    write(docs + "/there", "x");
    EXPECT_TRUE(KWZFoundationLib::isExistInPath(docs, "there"));
    EXPECT_FALSE(KWZFoundationLib::isExistInPath(docs, "missing"));
    write(outside / "secret", "x");
    // A name with .. parts, or .. itself, is answered false even where the target exists.
    EXPECT_FALSE(KWZFoundationLib::isExistInPath(docs, "../../../outside/secret"));
    EXPECT_FALSE(KWZFoundationLib::isExistInPath(docs, ".."));
    EXPECT_FALSE(KWZFoundationLib::isExistInPath(docs, ""));
    // A dangling link is something that exists.
    fs::create_symlink(base / "nowhere", docs + "/dangling");
    EXPECT_TRUE(KWZFoundationLib::isExistInPath(docs, "dangling"));
}

// What may stand at $TMPDIR/shebao-<uid> before the first use, made by
// someone else or left behind: none of it is used. A fresh folder of the
// user's own is made beside it, and every helper works in that one.
struct ForeignFolderCase {
    const char* name;
    // Puts the thing at `path`; `outside` is a folder of the test's own.
    std::function<void(const fs::path& path, const fs::path& outside)> make;
    // Set only where the case uses chown to give the folder away; other users skip it.
    bool needsRoot = false;
};

void PrintTo(const ForeignFolderCase& c, std::ostream* os) { *os << c.name; }

class TemporaryFolder : public FileHelpers, public ::testing::WithParamInterface<ForeignFolderCase> {
protected:
    // The standard temporary folder under the fixture's TMPDIR, the path
    // FoldersComeFromXdgAndAreMadeForTheOwnerOnly expects.
    fs::path standard() const { return base / "tmp" / ("shebao-" + std::to_string(::getuid())); }
};

TEST_P(TemporaryFolder, WhatOthersCouldHaveMadeIsNeverUsed) {
    const ForeignFolderCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    ::chmod(outside.c_str(), 0700);
    // outside is made 0700 first, so a link to it leads to a folder only the user can use; even
    // that case must be refused.
    c.make(standard(), outside);
    struct stat before{};
    // lstat records a link as the link itself, so the comparison at the end shows nothing replaced
    // it.
    ASSERT_EQ(::lstat(standard().c_str(), &before), 0);

    // Captures the log from here on; the line counts below rely on that.
    platform::LogCapture log;
    std::string made = KWZFoundationLib::getTemPath();
    ASSERT_FALSE(made.empty()) << log.text();
    EXPECT_NE(made, standard().string());
    // The fresh folder lies beside the standard one, and its name is the standard name followed by
    // a dash.
    EXPECT_EQ(fs::path(made).parent_path(), base / "tmp");
    EXPECT_TRUE(fs::path(made).filename().string().starts_with(standard().filename().string() + "-")) << made;
    struct stat st{};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    // 07777 also covers the setuid, setgid and sticky bits, so none of them may be set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // The log names the path that was passed over.
    EXPECT_TRUE(log.contains(standard().string())) << log.text();
    // The same folder from then on, and one log line for it.
    EXPECT_EQ(KWZFoundationLib::getTemPath(), made);
    // The second call gives the same folder and adds no log line.
    EXPECT_EQ(log.lines().size(), 1u) << log.text();

    // The helpers work in the fresh folder, never in what stood there.
    EXPECT_TRUE(KWZFoundationLib::createFolder(made + "/work"));
    EXPECT_TRUE(fs::is_directory(made + "/work"));
    EXPECT_FALSE(KWZFoundationLib::createFolder((standard() / "work").string()));
    // The standard path is no longer counted as one of the application's folders.
    EXPECT_FALSE(KWZFoundationLib::isInsideOwnFolders((standard() / "work").string()));
    EXPECT_FALSE(fs::exists(outside / "work"));
    // What stood there is left as it was.
    struct stat after{};
    ASSERT_EQ(::lstat(standard().c_str(), &after), 0);
    // Same mode, owner and inode: nothing was changed, removed or replaced.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryFolder,
    ::testing::Values(
        ForeignFolderCase{"ALinkToAFolderOfTheUser",
                          [](const fs::path& path, const fs::path& outside) {
                              // The target is the user's own folder with mode 0700; being a link
                              // alone is what rules it out.
                              fs::create_directory_symlink(outside, path);
                          }},
        ForeignFolderCase{"OpenToEveryone",
                          [](const fs::path& path, const fs::path&) {
                              // chmod sets the mode whatever the umask; write access for everyone
                              // rules this folder out.
                              fs::create_directory(path);
                              ::chmod(path.c_str(), 0777);
                          }},
        ForeignFolderCase{"OpenToTheGroup",
                          [](const fs::path& path, const fs::path&) {
                              fs::create_directory(path);
                              ::chmod(path.c_str(), 0750);
                          }},
        ForeignFolderCase{"AFile", [](const fs::path& path, const fs::path&) { std::ofstream(path) << "x"; }},
        ForeignFolderCase{"AnotherUsersFolder",
                          [](const fs::path& path, const fs::path&) {
                              fs::create_directory(path);
                              ::chmod(path.c_str(), 0700);
                              // Giving the folder to uid and gid 4242 needs root, hence needsRoot.
                              ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
                          },
                          true}),
    [](const ::testing::TestParamInfo<ForeignFolderCase>& info) { return info.param.name; });

TEST_F(FileHelpers, TheUsersOwnTemporaryFolderIsUsedAsItIs) {
    fs::path path = base / "tmp" / ("shebao-" + std::to_string(::getuid()));
    fs::create_directory(path);
    ::chmod(path.c_str(), 0700);
    write(path / "kept", "x");
    platform::LogCapture log;
    // A folder of the user's own with mode 0700 is taken as it is: its content is kept and nothing
    // is logged.
    EXPECT_EQ(KWZFoundationLib::getTemPath(), path.string());
    EXPECT_EQ(read(path / "kept"), "x");
    EXPECT_TRUE(log.lines().empty()) << log.text();
    // Made afresh under a restrictive umask, it is still the owner's to use.
    fs::remove_all(path);
    // Under this mask a folder made with mode 0700 would get 0500, with no write bit, yet the test
    // expects 0700 afterwards.
    mode_t mask = ::umask(0277);
    std::string made = KWZFoundationLib::getTemPath();
    ::umask(mask);
    // The old mask was put back right after the call, so later tests run under it.
    EXPECT_EQ(made, path.string());
    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(FileHelpers, WithoutAnyTemporaryFolderNothingIsTakenForOne) {
    // $TMPDIR names a file: no folder can be made in it.
    write(base / "plain", "x");
    ::setenv("TMPDIR", (base / "plain").c_str(), 1);
    platform::LogCapture log;
    // An empty text means there is no temporary folder, and the failure is logged.
    EXPECT_EQ(KWZFoundationLib::getTemPath(), "");
    EXPECT_FALSE(log.lines().empty());
    // The other folders still work, and no path counts as inside a folder
    // that is not there.
    EXPECT_TRUE(KWZFoundationLib::createFolder(docs + "/a"));
    EXPECT_FALSE(KWZFoundationLib::createFolder((outside / "new").string()));
    EXPECT_FALSE(KWZFoundationLib::removeFolder(outside.string()));
    EXPECT_FALSE(fs::exists(outside / "new"));
    // outside still exists: the refused removal did nothing.
    EXPECT_TRUE(fs::exists(outside));
}

}  // namespace
}  // namespace shebao
