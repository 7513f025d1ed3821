#pragma once
// The settings store: keys and typed values of the current user, kept in a REGEDIT4 text file
// (${XDG_CONFIG_HOME:-$HOME/.config}/Marovell/user.reg) so that value types survive a run.
// Every write saves the whole file at once (or, while writes are held, the flush does): the file
// is replaced as a whole, so a crash never leaves a half-written file behind. A symbolic link in
// its place is written through and stays.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exception.h"

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class TRootKey { HKEY_CURRENT_USER };

class TRegistry {
public:
    TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    ~TRegistry();

    void SetRootKey(TRootKey Key);
    TRootKey RootKey() const { return FRootKey; }

    // A path with a leading backslash starts at the root, any other below the open key.
    // False when the key neither exists nor could be created (and saved). A file whose text is
    // not settings counts as empty and is first copied to BadFileName(); a file that exists but
    // cannot be read counts as empty and, when the key may be created, is first renamed to
    // BadFileName(). When that copy or rename fails the key is not opened, so nothing replaces
    // the file.
    bool OpenKey(const std::string& Key, bool CanCreate);
    // The file read by the last OpenKey could not be read as settings (Registry::Unreadable).
    bool FileUnreadable() const { return FFileUnreadable; }
    // Why the last OpenKey could not read the file (an errno value); 0 when it was read or
    // there was none.
    int FileError() const { return FFileError; }
    void CloseKey();
    // Writes from here on change only the values in memory; Flush saves them all in one
    // replacement of the file. OpenKey and CloseKey end the holding and drop what was held.
    void HoldWrites();
    // Saves the held writes and ends the holding. When the save fails, every held write is taken
    // back and the error names the first value held, as a write of it alone would have.
    void Flush();
    // Path of the open key below the root, without a leading backslash; empty when none.
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool ValueExists(const std::string& Name) const;
    // A DWORD read as a signed number (the stored bits unchanged).
    std::int32_t ReadInteger(const std::string& Name) const;
    bool ReadBool(const std::string& Name) const;
    std::string ReadString(const std::string& Name) const;
    void WriteInteger(const std::string& Name, std::int32_t Value);
    void WriteBool(const std::string& Name, bool Value);
    void WriteString(const std::string& Name, const std::string& Value);

    // The backing file of the current user's settings.
    static std::string FileName();
    // Where the last file that could not be read, or not as settings, is kept: beside the file
    // itself, or beside its target when it is a symbolic link.
    static std::string BadFileName();

    // Runs after the temporary file is written and before it replaces the old one; lets a test
    // simulate a crash or a failure at the worst moment. nullptr removes it.
    static void SetBeforeReplaceHook(std::function<void()> Hook);

    struct TValue {
        std::string Name;
        // Line: a line of the key that begins with '[' but is no key header (a note, a deletion
        // header); kept where it stands and written back as it was, never a value by any name.
        enum TKind { String, DWord, Other, Line } Kind = Other;
        std::string Data;  // String: the text; DWord and Other: the stored text after '='; Line: the line
    };
    struct TKey {
        std::string Path;  // full name, e.g. "HKEY_CURRENT_USER\SOFTWARE\Marovell"
        std::vector<TValue> Values;
    };

private:
    TKey* Current();
    const TKey* Current() const;
    const TValue* Find(const std::string& Name) const;
    void Write(const std::string& Name, TValue::TKind Kind, const std::string& Data);
    // Replaces the file by the keys in memory.
    bool Save();
    void EndHolding();
    std::string FullPath(const std::string& Path) const;

    TRootKey FRootKey = TRootKey::HKEY_CURRENT_USER;
    std::string FCurrentPath;
    bool FOpen = false;
    bool FFileUnreadable = false;
    int FFileError = 0;
    std::vector<TKey> FKeys;
    bool FHolding = false;
    std::vector<TKey> FKeysBeforeHold;
    std::optional<std::string> FFirstHeld;
};

namespace Registry {

// The REGEDIT4 text of a set of keys, and back. Parsing never fails: lines that cannot be read
// are dropped, but for those of a key that begin with '[' (kept as TValue::Line). Whatever Parse
// returns, Format writes so that Parse reads it back the same. Both take time in proportion to
// the text: a file of many values must not delay the start.
std::string Format(const std::vector<TRegistry::TKey>& Keys);
std::vector<TRegistry::TKey> Parse(const std::string& Text);
// A text that holds something but not settings: after an optional byte-order mark its first
// non-blank line is not the REGEDIT4 or "Windows Registry Editor" header, or it holds no key.
// An empty or blank text is no file at all, not an unreadable one.
bool Unreadable(const std::string& Text);

}  // namespace Registry
