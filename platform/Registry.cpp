#include "platform/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReplace.h"

namespace {

const char* RootName(TRootKey Key)
{
    switch (Key) {
    case TRootKey::HKEY_CURRENT_USER:
        break;
    }
    return "HKEY_CURRENT_USER";
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Key and value names compare without regard to the case of Latin letters, as the system does.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// The name under which a name is looked up: names that SameName takes for one are one here.
std::string Folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = Lower(c);
    return out;
}

std::string_view Trim(std::string_view s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

// A file saved on Windows may begin with a UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text)
{
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// Calls Take for each line of the text, in order. Lines end at LF, at CR LF, at any run of CRs
// before an LF (a file converted to CR LF twice) and at a lone CR (CR-only files).
template <class F> void ForEachLine(std::string_view text, F&& Take)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            Take(text.substr(i));
            return;
        }
        Take(text.substr(i, end - i));
        i = end + 1;
        if (text[end] != '\r')
            continue;
        std::size_t run = text.find_first_not_of('\r', end);
        if (run != std::string_view::npos && text[run] == '\n') {
            i = run + 1;
            continue;
        }
        // Each further CR of a run that no LF ends is an empty line of its own.
        std::size_t stop = run == std::string_view::npos ? text.size() : run;
        for (; i < stop; ++i)
            Take(std::string_view());
    }
}

void AppendQuoted(std::string& out, std::string_view s)
{
    out += '"';
    for (std::size_t pos = 0;;) {
        std::size_t special = s.find_first_of("\\\"", pos);
        out.append(s.substr(pos, special - pos));
        if (special == std::string_view::npos)
            break;
        out += '\\';
        out += s[special];
        pos = special + 1;
    }
    out += '"';
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool Unquote(std::string_view text, std::size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < text.size();) {
        std::size_t special = text.find_first_of("\\\"", pos);
        if (special == std::string_view::npos)
            break;
        out.append(text.substr(pos, special - pos));
        pos = special;
        if (text[pos] == '"') {
            ++pos;
            return true;
        }
        // A backslash takes the next character as it is; a last one stands for itself.
        if (pos + 1 < text.size())
            ++pos;
        out += text[pos++];
    }
    out.append(text.substr(std::min(pos, text.size())));
    pos = text.size();
    return false;
}

bool HasControl(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

std::string HexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ',';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool ParseHexBytes(std::string_view list, std::string& bytes)
{
    bytes.clear();
    std::string t(Trim(list));
    if (t.empty())
        return true;
    std::stringstream in(t);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = std::string(Trim(item));
        if (item.empty() || item.size() > 2)
            return false;
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 16);
        if (*end != '\0')
            return false;
        bytes += static_cast<char>(v);
    }
    return true;
}

// Data after "hex(N):" when Data carries that type; false otherwise.
bool HexOfType(std::string_view data, std::string_view prefix, std::string_view& list)
{
    if (!StartsWith(data, prefix))
        return false;
    list = data.substr(prefix.size());
    return true;
}

// Where the data of a value line (trimmed) starts, after its name and '='; npos for any other line.
std::size_t DataStart(std::string_view line, std::string& name)
{
    std::size_t pos = 0;
    name.clear();
    if (line.empty())
        return std::string_view::npos;
    if (line[0] == '@')
        pos = 1;
    else if (!Unquote(line, pos, name))
        return std::string_view::npos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return std::string_view::npos;
    return pos + 1;
}

// Hex and dword data go on over lines that end with a backslash; blanks after it do not count.
bool ContinuesOnNextLine(std::string_view line)
{
    if (line.empty() || line.back() != '\\')
        return false;
    std::string name;
    std::size_t at = DataStart(line, name);
    if (at == std::string_view::npos)
        return false;
    std::string_view data = Trim(line.substr(at));
    return StartsWith(data, "hex") || StartsWith(data, "dword:");
}

// The path of a whole key header (a trimmed line): "[path]", or "[path]" and a ';' comment after
// it, taken at the first ']' that only blanks part from a ';'; Comment is what follows that ']'.
// Neither a deletion header "[-path]" nor an empty path is one.
bool HeaderPath(std::string_view line, std::string_view& path, std::string_view& comment)
{
    std::size_t end = std::string_view::npos;
    for (std::size_t at = line.find(']'); at != std::string_view::npos; at = line.find(']', at + 1)) {
        std::size_t next = line.find_first_not_of(" \t", at + 1);
        if (next != std::string_view::npos && line[next] == ';') {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos && !line.empty() && line.back() == ']')
        end = line.size() - 1;
    if (end == std::string_view::npos || end < 2 || line[0] != '[' || line[1] == '-')
        return false;
    path = line.substr(1, end - 1);
    comment = line.substr(end + 1);
    return true;
}

// The keys of a text, read in one pass: each line is looked at once, and keys and values are
// found by their folded names. What is no value and no header is kept as it was.
class TReader {
public:
    TRegistry::TFile File;
    // The first non-blank line is neither header of a registry file.
    bool NoHeader = false;
    bool Blank = true;

    // A physical line, as the file has it.
    void Line(std::string_view raw)
    {
        std::string_view line = Trim(raw);
        if (Blank && !line.empty()) {
            Blank = false;
            NoHeader = !SameName(line, "REGEDIT4") && !StartsWith(line, "Windows Registry Editor");
            // Format writes a header of its own.
            if (!NoHeader)
                return;
        }
        // A key header or a value line is never part of the data before it: the value that broke
        // off there ends, and the header keeps the values below it in their key.
        if (FContinued && !line.empty() && (line[0] == '[' || line[0] == '"' || line[0] == '@'))
            EndContinued(true);
        if (FContinued) {
            bool more = !line.empty() && line.back() == '\\';
            FPending += more ? Trim(line.substr(0, line.size() - 1)) : line;
            if (!line.empty())
                FRaw.push_back(raw);
            if (!more)
                EndContinued(line.empty());
        } else if (ContinuesOnNextLine(line)) {
            FPending.assign(line.substr(0, line.size() - 1));
            FRaw.assign(1, raw);
            FContinued = true;
        } else {
            FRaw.assign(1, raw);
            Logical(line, false);
        }
    }
    // The end of the text: a value still going on ends here.
    void End()
    {
        if (FContinued)
            EndContinued(true);
    }

private:
    // Open: it ended while its last line still went on to the next.
    void EndContinued(bool open)
    {
        FContinued = false;
        Logical(FPending, open);
    }

    // A line with its continuations joined; FRaw holds them as the file has them.
    void Logical(std::string_view raw, bool open)
    {
        std::string_view line = Trim(raw);
        if (line.empty())
            return;
        if (line[0] == '[' && Header(line))
            return;
        TRegistry::TValue value;
        if (FCurrent == npos || line[0] == ';' || !ReadValue(line, value)) {
            Keep(open);
            return;
        }
        auto [at, added] = FNames[FCurrent].try_emplace(Folded(value.Name), Key().Values.size());
        auto& values = Key().Values;
        if (added)
            values.push_back(std::move(value));
        else
            values[at->second] = std::move(value);
    }

    // Written back as it was: but for an open line, which would take in the line after it.
    void Keep(bool open)
    {
        if (open || FRaw.empty())
            return;
        TRegistry::TLine kept;
        for (std::string_view raw : FRaw) {
            if (!kept.Text.empty())
                kept.Text += '\n';
            kept.Text += raw;
        }
        if (FCurrent == npos) {
            File.Lead.push_back(std::move(kept));
        } else {
            kept.Before = Key().Values.size();
            Key().Lines.push_back(std::move(kept));
        }
    }

    // False for a line that only begins like a header.
    bool Header(std::string_view line)
    {
        std::string_view path;
        std::string_view comment;
        if (!HeaderPath(line, path, comment))
            return false;
        auto [at, added] = FKeyIndex.try_emplace(Folded(path), File.Keys.size());
        if (added) {
            File.Keys.push_back({std::string(path), std::string(comment), {}, {}});
            FNames.emplace_back();
        }
        FCurrent = at->second;
        return true;
    }

    TRegistry::TKey& Key() { return File.Keys[FCurrent]; }

    static bool ReadValue(std::string_view line, TRegistry::TValue& value)
    {
        std::size_t pos = DataStart(line, value.Name);
        if (pos == std::string_view::npos)
            return false;
        std::string_view data = Trim(line.substr(pos));
        if (data.empty() || data == "-")
            return false;
        // Saved as it stands, a trailing backslash would join the next line on the next load.
        if (data[0] != '"' && data.back() == '\\')
            return false;
        if (data[0] == '"') {
            std::size_t p = 0;
            if (!Unquote(data, p, value.Data) || !Trim(data.substr(p)).empty())
                return false;
            value.Kind = TRegistry::TValue::String;
        } else if (StartsWith(data, "dword:")) {
            value.Kind = TRegistry::TValue::DWord;
            value.Data = data;
        } else if (StartsWith(data, "hex")) {
            value.Kind = TRegistry::TValue::Other;
            value.Data = data;
        } else {
            return false;
        }
        return true;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t FCurrent = npos;
    std::unordered_map<std::string, std::size_t> FKeyIndex;
    std::vector<std::unordered_map<std::string, std::size_t>> FNames;  // one for each key
    std::string FPending;
    std::vector<std::string_view> FRaw;  // the physical lines of the line being read
    bool FContinued = false;
};

struct TRead {
    TRegistry::TFile File;
    bool Unreadable = false;
};

TRead ReadText(std::string_view text)
{
    TReader reader;
    ForEachLine(WithoutByteOrderMark(text), [&](std::string_view line) { reader.Line(line); });
    reader.End();
    // A text that holds something but not settings: the first non-blank line is not the
    // REGEDIT4 or "Windows Registry Editor" header, or it holds no key.
    bool unreadable = !reader.Blank && (reader.NoHeader || reader.File.Keys.empty());
    return {std::move(reader.File), unreadable};
}

bool MakeDirs(const std::string& dir)
{
    if (dir.empty())
        return false;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        std::string part = dir.substr(0, pos);
        if (part.empty())
            continue;
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::function<void()> beforeReplace;

// Replaces the file as a whole or not at all.
bool SaveFile(const std::string& file, const std::string& text)
{
    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos || !MakeDirs(file.substr(0, slash)))
        return false;
    try {
        return FileReplace::ReplaceFile(file, text, 0600, beforeReplace) == 0;
    } catch (...) {
        return false;
    }
}

void AppendLine(std::string& out, const TRegistry::TLine& line)
{
    out += line.Text;
    out += '\n';
}

}  // namespace

namespace Registry {

std::string Format(const TRegistry::TFile& File)
{
    std::string out = "REGEDIT4\n\n";
    for (const auto& line : File.Lead)
        AppendLine(out, line);
    if (!File.Lead.empty())
        out += '\n';
    for (const auto& key : File.Keys) {
        out += '[';
        out += key.Path;
        out += ']';
        out += key.Comment;
        out += '\n';
        auto line = key.Lines.begin();
        for (std::size_t i = 0; i < key.Values.size(); ++i) {
            for (; line != key.Lines.end() && line->Before <= i; ++line)
                AppendLine(out, *line);
            const auto& v = key.Values[i];
            if (v.Name.empty())
                out += '@';
            else
                AppendQuoted(out, v.Name);
            out += '=';
            if (v.Kind == TRegistry::TValue::String)
                AppendQuoted(out, v.Data);
            else
                out += v.Data;
            out += '\n';
        }
        for (; line != key.Lines.end(); ++line)
            AppendLine(out, *line);
        out += '\n';
    }
    return out;
}

TRegistry::TFile Parse(const std::string& Text) { return ReadText(Text).File; }

bool Unreadable(const std::string& Text) { return ReadText(Text).Unreadable; }

}  // namespace Registry

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(TRootKey Key)
{
    CloseKey();
    FRootKey = Key;
}

std::string TRegistry::FileName()
{
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/";
        }
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Marovell/user.reg";
}

void TRegistry::SetBeforeReplaceHook(std::function<void()> Hook) { beforeReplace = std::move(Hook); }

std::string TRegistry::FullPath(const std::string& Path) const
{
    std::string p = Path;
    bool absolute = !p.empty() && p[0] == '\\';
    while (!p.empty() && p.front() == '\\')
        p.erase(p.begin());
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    if (!absolute && FOpen && !FCurrentPath.empty())
        p = p.empty() ? FCurrentPath : FCurrentPath + "\\" + p;
    return p;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate)
{
    EndHolding();
    std::string path = FullPath(Key);
    std::string full = std::string(RootName(FRootKey)) + (path.empty() ? "" : "\\" + path);
    FOpen = false;
    FCurrentPath.clear();
    FFile = {};
    FFileState = TFileState::Read;
    FKeptAs.clear();

    const std::string file = FileName();
    FileReplace::TTarget target;
    std::string text;
    FFileError = FileReplace::ReadRegular(file, target, text);
    FFileTarget = target.Path.empty() ? file : target.Path;
    // Set aside first where it is the user's own and unreadable for good: nothing may replace it
    // before. A copy or a rename goes beside the link's target, under a name no file has yet.
    const std::string aside = FFileTarget + ".bad";
    if (FFileError == EACCES && target.Kind == FileReplace::TKind::Regular) {
        FFileState = TFileState::NoRightToRead;
        if (!CanCreate || FileReplace::MoveAside(target, aside, FKeptAs) != 0)
            return false;
    } else if (FFileError != 0) {
        // Passing, most likely (too many open files, no memory, an I/O error): left as it is.
        FFileState = TFileState::ReadFailed;
        return false;
    } else if (target.Kind == FileReplace::TKind::Other) {
        FFileState = TFileState::NotRegular;
        return false;
    } else {
        TRead read = ReadText(text);
        if (read.Unreadable) {
            FFileState = TFileState::NotSettings;
            if (!CanCreate || FileReplace::CopyAside(text, aside, 0600, FKeptAs) != 0)
                return false;
        } else {
            FFile = std::move(read.File);
        }
    }
    for (const auto& k : FFile.Keys)
        if (SameName(k.Path, full)) {
            FOpen = true;
            FCurrentPath = path;
            return true;
        }
    if (!CanCreate)
        return false;
    FFile.Keys.push_back({full, {}, {}, {}});
    if (!Save()) {
        FFile.Keys.pop_back();
        return false;
    }
    FOpen = true;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    EndHolding();
    FOpen = false;
    FCurrentPath.clear();
    FFile = {};
}

TRegistry::TKey* TRegistry::Current()
{
    return const_cast<TKey*>(static_cast<const TRegistry*>(this)->Current());
}

const TRegistry::TKey* TRegistry::Current() const
{
    if (!FOpen)
        return nullptr;
    std::string full = std::string(RootName(FRootKey)) + (FCurrentPath.empty() ? "" : "\\" + FCurrentPath);
    for (const auto& k : FFile.Keys)
        if (SameName(k.Path, full))
            return &k;
    return nullptr;
}

const TRegistry::TValue* TRegistry::Find(const std::string& Name) const
{
    const TKey* key = Current();
    if (!key)
        return nullptr;
    for (const auto& v : key->Values)
        if (SameName(v.Name, Name))
            return &v;
    return nullptr;
}

bool TRegistry::ValueExists(const std::string& Name) const { return Find(Name) != nullptr; }

std::int32_t TRegistry::ReadInteger(const std::string& Name) const
{
    const TValue* v = Find(Name);
    if (!v)
        throw ERegistryException("Failed to get data for '" + Name + "'");
    std::string_view list;
    if (v->Kind == TValue::DWord) {
        std::string digits(Trim(std::string_view(v->Data).substr(6)));
        char* end = nullptr;
        unsigned long n = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, 16);
        if (digits.empty() || digits.size() > 8 || *end != '\0' || digits[0] == '-' || digits[0] == '+')
            throw ERegistryException("Failed to get data for '" + Name + "'");
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    }
    if (v->Kind == TValue::Other && HexOfType(v->Data, "hex(4):", list)) {
        std::string bytes;
        if (!ParseHexBytes(list, bytes) || bytes.size() != 4)
            throw ERegistryException("Failed to get data for '" + Name + "'");
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(n);
    }
    throw ERegistryException("Invalid data type for '" + Name + "'");
}

bool TRegistry::ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }

std::string TRegistry::ReadString(const std::string& Name) const
{
    const TValue* v = Find(Name);
    if (!v)
        throw ERegistryException("Failed to get data for '" + Name + "'");
    if (v->Kind == TValue::String)
        return v->Data;
    std::string_view list;
    if (v->Kind == TValue::Other && (HexOfType(v->Data, "hex(1):", list) || HexOfType(v->Data, "hex(2):", list))) {
        std::string bytes;
        if (!ParseHexBytes(list, bytes))
            throw ERegistryException("Failed to get data for '" + Name + "'");
        std::size_t nul = bytes.find('\0');
        return nul == std::string::npos ? bytes : bytes.substr(0, nul);
    }
    throw ERegistryException("Invalid data type for '" + Name + "'");
}

void TRegistry::Write(const std::string& Name, TValue::TKind Kind, const std::string& Data)
{
    TKey* key = Current();
    if (!key)
        throw ERegistryException("Failed to set data for '" + Name + "'");
    // Held writes are taken back from the copy that HoldWrites made.
    std::vector<TValue> before;
    if (!FHolding)
        before = key->Values;
    bool found = false;
    for (auto& v : key->Values)
        if (SameName(v.Name, Name)) {
            v.Kind = Kind;
            v.Data = Data;
            found = true;
        }
    if (!found)
        key->Values.push_back({Name, Kind, Data});
    if (FHolding) {
        if (!FFirstHeld)
            FFirstHeld = Name;
        return;
    }
    if (!Save()) {
        key->Values = std::move(before);
        throw ERegistryException("Failed to set data for '" + Name + "'");
    }
}

bool TRegistry::Save()
{
    return SaveFile(FileName(), Registry::Format(FFile));
}

void TRegistry::HoldWrites()
{
    if (FHolding)
        return;
    FHolding = true;
    FKeysBeforeHold = FFile.Keys;
}

void TRegistry::Flush()
{
    if (!FHolding)
        return;
    std::optional<std::string> first = FFirstHeld;
    std::vector<TKey> before = std::move(FKeysBeforeHold);
    EndHolding();
    if (first && !Save()) {
        FFile.Keys = std::move(before);
        throw ERegistryException("Failed to set data for '" + *first + "'");
    }
}

void TRegistry::EndHolding()
{
    FHolding = false;
    FKeysBeforeHold.clear();
    FFirstHeld.reset();
}

void TRegistry::WriteInteger(const std::string& Name, std::int32_t Value)
{
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(static_cast<std::uint32_t>(Value)));
    Write(Name, TValue::DWord, text);
}

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteString(const std::string& Name, const std::string& Value)
{
    // A line break would end the line in the file: such text goes as bytes.
    if (HasControl(Value))
        Write(Name, TValue::Other, "hex(1):" + HexBytes(Value + '\0'));
    else
        Write(Name, TValue::String, Value);
}
