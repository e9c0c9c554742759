#pragma once
// The kit's validators and file helpers.
//
// KWZKitLib checks texts: Chinese mobile numbers, resident identity numbers
// (with the check character of GB 11643), e-mail addresses, postcodes and
// user names. Lengths in characters are counted in UTF-16 units; digits are
// ASCII digits.
//
// KWZFoundationLib answers the application's own folders and works on files
// and folders inside them:
//   documents  $XDG_DATA_HOME/shebao/Documents (~/.local/share/shebao/Documents)
//   caches     $XDG_CACHE_HOME/shebao (~/.cache/shebao)
//   temporary  $TMPDIR/shebao-<uid> (/tmp/shebao-<uid>)
// Each getter makes its folder (owner only) when it is missing. The
// temporary folder lies where other users may write first: what stands at
// its name is used only when it is a folder itself (no link), the user's
// own and open to nobody else (mode 0700). Anything else is left alone, and
// a fresh folder $TMPDIR/shebao-<uid>-XXXXXX is made and used instead (for
// the rest of the process), with a log line; when none can be made there is
// no temporary folder (an empty path) and nothing counts as inside it.
// A path that leads out of these folders (by "..", or through a link that
// points elsewhere) is refused, and a file name must be a plain name.

#include <string>
#include <string_view>

namespace shebao {

class KWZKitLib {
public:
    static bool validateMobile(std::string_view text);
    static bool checkIdentityCardNo(std::string_view text);
    static bool isEmailAddress(std::string_view text);
    static bool isValidZipcode(std::string_view text);
    static bool ValidateUserName(std::string_view text);

    // The check character of GB 11643 for the first 17 digits of `digits`
    // ('0'-'9' or 'X'); '\0' when they are not 17 ASCII digits.
    static char identityCheckCharacter(std::string_view digits);
};

class KWZFoundationLib {
public:
    static std::string getDocumentsPath();
    static std::string getCachesPath();
    static std::string getTemPath();

    // True when something exists at `path` joined with the plain name `fileName`.
    static bool isExistInPath(const std::string& path, const std::string& fileName);
    // Copies the file at `sourcePath` into the folder `toPath` under its own
    // last name, unless something is there already (then false). The folder
    // must lie inside the application's folders.
    static bool copyMissingFile(const std::string& sourcePath, const std::string& toPath);
    // Creates the folder with its missing parents. False when a folder is
    // there already or the path is refused; true otherwise, also when the
    // creation failed (a file in the way, for example), as callers expect.
    static bool createFolder(const std::string& path);
    // Removes what is at the path (a folder with its contents, or a file;
    // a link itself, never what it points to). True when nothing is there
    // (any more); false when the removal failed or the path is refused.
    static bool removeFolder(const std::string& path);

    // True when `path` lies inside one of the application's folders (after
    // following links of its existing part) and names no "." or "..".
    static bool isInsideOwnFolders(const std::string& path);
};

}  // namespace shebao
