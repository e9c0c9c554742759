#include "core/kit/kit_lib.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <regex>
#include <system_error>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/text.h"

namespace shebao {
namespace fs = std::filesystem;

namespace {

using platform::isAsciiDigit;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Decodes one UTF-8 code point at `i` (advancing it); a malformed byte
// decodes as U+FFFD and advances by one.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += n;
    return cp;
}

locale_t unicodeLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

// The text as the e-mail pattern sees it: ASCII stays; a letter or digit of
// another script becomes "_" (a word character that is neither a Latin
// letter, a digit, "." nor "-"), a line separator "\n", anything else "\x01"
// (only "." matches it). Each code point is one character, as for the
// phone's pattern matcher.
std::string asPatternText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = nextCodePoint(text, i);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
            out += '\n';
        } else if (unicodeLocale() && iswalnum_l(static_cast<wint_t>(cp), unicodeLocale())) {
            out += '_';
        } else {
            out += '\x01';
        }
    }
    return out;
}

bool fullMatch(const std::string& text, const std::regex& pattern) { return std::regex_match(text, pattern); }

}  // namespace

bool KWZKitLib::validateMobile(std::string_view text) {
    static const std::vector<std::regex> patterns = {
        std::regex(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
        std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
        std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
        std::regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
    };
    // Every pattern needs eleven ASCII characters; anything longer is out at once.
    if (text.size() != 11) return false;
    std::string s(text);
    for (const auto& p : patterns) {
        if (fullMatch(s, p)) return true;
    }
    return false;
}

char KWZKitLib::identityCheckCharacter(std::string_view digits) {
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    if (digits.size() < 17) return '\0';
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!isAsciiDigit(digits[i])) return '\0';
        sum += (digits[i] - '0') * weights[i];
    }
    return checks[sum % 11];
}

bool KWZKitLib::checkIdentityCardNo(std::string_view text) {
    // 18 characters, all ASCII here: 17 digits and the check character.
    if (text.size() != 18 || platform::utf16Length(text) != 18) return false;
    char check = identityCheckCharacter(text);
    if (check == '\0') return false;
    char last = text[17] == 'x' ? 'X' : text[17];
    return last == check;
}

bool KWZKitLib::isEmailAddress(std::string_view text) {
    // The "." before the last group is unescaped: it matches any character.
    static const std::regex pattern(R"(^\w+((\-\w+)|(\.\w+))*@[A-Za-z0-9]+((\.|\-)[A-Za-z0-9]+)*.[A-Za-z0-9]+$)");
    // Long enough for any real address, short enough to keep the matcher's
    // backtracking bounded.
    if (text.empty() || text.size() > 320) return false;
    return fullMatch(asPatternText(text), pattern);
}

bool KWZKitLib::isValidZipcode(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (!isAsciiDigit(c)) return false;
    }
    return true;
}

bool KWZKitLib::ValidateUserName(std::string_view text) {
    size_t units = platform::utf16Length(text);
    if (units < 4 || units > 15) return false;
    if (!isAsciiLetter(text[0])) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    return true;
}

// File helpers.

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // XDG asks to ignore a relative path in these variables.
    if (v && *v == '/') return v;
    return fallback;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

// Makes the folder (owner only) when it is missing, and answers it.
std::string ownFolder(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        ::chmod(path.c_str(), 0700);
    }
    return path.string();
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool hasDotComponent(const fs::path& path) {
    for (const auto& part : path) {
        if (part == "." || part == "..") return true;
    }
    return false;
}

// `path` with its existing part's links followed; its last component is
// kept as it is (a link there is the thing itself, not what it points to).
fs::path resolvedParent(const fs::path& path) {
    std::error_code ec;
    fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) return {};
    return parent / path.filename();
}

bool isWithin(const fs::path& path, const fs::path& root) {
    auto p = path.begin(), r = root.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

std::string KWZFoundationLib::getDocumentsPath() {
    return ownFolder(fs::path(envOr("XDG_DATA_HOME", homeFolder() + "/.local/share")) / "shebao" / "Documents");
}

std::string KWZFoundationLib::getCachesPath() {
    return ownFolder(fs::path(envOr("XDG_CACHE_HOME", homeFolder() + "/.cache")) / "shebao");
}

namespace {

// Why `path` is no private folder of this user's (nullptr when it is one):
// it must be a folder itself (not a link to one), belong to the effective
// user and be open to nobody else.
const char* privateFolderProblem(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "it cannot be read";
    if (S_ISLNK(st.st_mode)) return "it is a link";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (st.st_uid != ::geteuid()) return "it belongs to another user";
    if ((st.st_mode & 07777) != 0700) return "others may use it";
    return nullptr;
}

// Makes `path` a folder for the user alone when nothing is there; answers
// why what is there cannot be used (nullptr when it can).
const char* makePrivateFolder(const fs::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (::mkdir(path.c_str(), 0700) == 0) {
            // Made here: the umask may have taken the owner's own rights.
            ::chmod(path.c_str(), 0700);
        } else if (errno != EEXIST) {
            return "it cannot be made";
        }
    }
    return privateFolderProblem(path.string());
}

// The folder made in place of one that could not be used, for the path it
// replaces; the same one is answered as long as it stays private.
struct FreshTemporaryFolder {
    std::mutex mutex;
    std::string replaces;
    std::string path;
};

FreshTemporaryFolder& freshTemporaryFolder() {
    static FreshTemporaryFolder* fresh = new FreshTemporaryFolder();
    return *fresh;
}

}  // namespace

std::string KWZFoundationLib::getTemPath() {
    const fs::path standard = fs::path(envOr("TMPDIR", "/tmp")) / ("shebao-" + std::to_string(::getuid()));
    FreshTemporaryFolder& fresh = freshTemporaryFolder();
    std::lock_guard<std::mutex> lock(fresh.mutex);
    if (fresh.replaces == standard.string() && !privateFolderProblem(fresh.path)) return fresh.path;
    const char* problem = makePrivateFolder(standard);
    if (!problem) return standard.string();
    // Someone else may have made it first: never use it, nor change it.
    std::string name = standard.string() + "-XXXXXX";
    if (!::mkdtemp(name.data())) {
        platform::log("temporary folder " + standard.string() + " not used (" + problem +
                      ") and no other could be made: " + std::strerror(errno));
        return {};
    }
    platform::log("temporary folder " + standard.string() + " not used (" + problem + "); using " + name);
    fresh.replaces = standard.string();
    fresh.path = name;
    return name;
}

bool KWZFoundationLib::isInsideOwnFolders(const std::string& text) {
    fs::path path(text);
    if (text.empty() || !path.is_absolute() || hasDotComponent(path)) return false;
    fs::path resolved = resolvedParent(path);
    if (resolved.empty()) return false;
    for (const std::string& root : {getDocumentsPath(), getCachesPath(), getTemPath()}) {
        if (root.empty()) continue;  // no such folder: nothing is inside it
        std::error_code ec;
        fs::path canonicalRoot = fs::weakly_canonical(root, ec);
        if (ec) continue;
        // The folder itself is not "inside": it is never created or removed here.
        if (resolved != canonicalRoot && isWithin(resolved, canonicalRoot)) return true;
    }
    return false;
}

bool KWZFoundationLib::isExistInPath(const std::string& path, const std::string& fileName) {
    if (!isPlainName(fileName)) return false;
    std::error_code ec;
    return fs::exists(fs::symlink_status(fs::path(path) / fileName, ec));
}

bool KWZFoundationLib::copyMissingFile(const std::string& sourcePath, const std::string& toPath) {
    std::string name = fs::path(sourcePath).filename().string();
    if (!isPlainName(name)) return false;
    fs::path target = fs::path(toPath) / name;
    if (!isInsideOwnFolders(target.string())) return false;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) return false;
    // Never overwrites: a file that appears meanwhile stops the copy.
    return fs::copy_file(sourcePath, target, fs::copy_options::none, ec) && !ec;
}

bool KWZFoundationLib::createFolder(const std::string& path) {
    if (!isInsideOwnFolders(path)) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    fs::create_directories(path, ec);
    return true;
}

bool KWZFoundationLib::removeFolder(const std::string& path) {
    if (!isInsideOwnFolders(path)) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    fs::remove_all(path, ec);
    return !ec;
}

}  // namespace shebao
