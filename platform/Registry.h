#pragma once
// The settings store: keys and typed values of the current user, kept in a REGEDIT4 text file
// (${XDG_CONFIG_HOME:-$HOME/.config}/Marovell/user.reg) so that value types survive a run.
// Every write saves the whole file at once (or, while writes are held, the flush does): the file
// is replaced as a whole, so a crash never leaves a half-written file behind. A symbolic link in
// its place is written through and stays.
#include <cstddef>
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

    // What OpenKey found where the file's name leads (the end of its link, for a link).
    enum class TFileState {
        Read,           // a file of settings, an empty one or none
        NotSettings,    // a regular file of something else: copied aside (KeptAs), then empty
        NoRightToRead,  // a regular file its user may not read: renamed aside (KeptAs), then none
        NotRegular,     // a folder, a device, a FIFO or a socket: left alone, never opened
        ReadFailed,     // a regular file that failed to open or read otherwise (FileError): left alone
    };

    // A path with a leading backslash starts at the root, any other below the open key.
    // False when the key neither exists nor could be created (and saved). Only a regular file is
    // read, and only one set aside first is ever replaced: where the file could not be set aside,
    // is no regular file or failed to read for any reason but the right to read it, the key is
    // not opened and nothing replaces what stands there. Without leave to create the key nothing
    // is set aside.
    bool OpenKey(const std::string& Key, bool CanCreate);
    TFileState FileState() const { return FFileState; }
    // Why the file could not be read (an errno value) when it could not; 0 otherwise.
    int FileError() const { return FFileError; }
    // Where the file's name leads: the name itself, or the end of its chain of links.
    const std::string& FileTarget() const { return FFileTarget; }
    // Where the file was set aside by the last OpenKey: beside it, or beside its link's target,
    // under a name that no file had; empty when it was not.
    const std::string& KeptAs() const { return FKeptAs; }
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

    // Runs after the temporary file is written and before it replaces the old one; lets a test
    // simulate a crash or a failure at the worst moment. nullptr removes it.
    static void SetBeforeReplaceHook(std::function<void()> Hook);

    struct TValue {
        std::string Name;
        enum TKind { String, DWord, Other } Kind = Other;
        std::string Data;  // String: the text; DWord and Other: the stored text after '='
    };
    // A line of the file that is no value and no key header (a comment, a note, a line that
    // cannot be read), written back as it was, where it was.
    struct TLine {
        std::size_t Before = 0;  // the number of its key's values above it
        std::string Text;        // lines that went on one another joined by LF
    };
    struct TKey {
        std::string Path;     // full name, e.g. "HKEY_CURRENT_USER\SOFTWARE\Marovell"
        std::string Comment;  // what follows the header's ']' in the file: a ';' comment
        std::vector<TValue> Values;
        std::vector<TLine> Lines;
    };
    struct TFile {
        std::vector<TLine> Lead;  // the lines between the file's header and its first key
        std::vector<TKey> Keys;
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
    TFileState FFileState = TFileState::Read;
    int FFileError = 0;
    std::string FFileTarget;
    std::string FKeptAs;
    TFile FFile;
    bool FHolding = false;
    std::vector<TKey> FKeysBeforeHold;
    std::optional<std::string> FFirstHeld;
};

namespace Registry {

// The REGEDIT4 text of a file's keys, and back. Parsing never fails: every line that is no
// value and no key header is kept as a TLine, but for blank lines and one that breaks off while
// it goes on to the next (written back, it would take in the line after it). Whatever Parse
// returns, Format writes so that Parse reads it back the same. Both take time in proportion to
// the text: a file of many values must not delay the start.
std::string Format(const TRegistry::TFile& File);
TRegistry::TFile Parse(const std::string& Text);
// A text that holds something but not settings: after an optional byte-order mark its first
// non-blank line is not the REGEDIT4 or "Windows Registry Editor" header, or it holds no key.
// An empty or blank text is no file at all, not an unreadable one.
bool Unreadable(const std::string& Text);

}  // namespace Registry
