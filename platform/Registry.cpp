#include "platform/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sstream>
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
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    std::string p = prefix;
    return s.size() >= p.size() && SameName(s.substr(0, p.size()), p);
}

// A file saved on Windows may begin with a UTF-8 byte-order mark.
std::string WithoutByteOrderMark(const std::string& text)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

// Lines end at LF, at CR LF, at any run of CRs before an LF (a file converted to CR LF twice)
// and at a lone CR (CR-only files).
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            open = true;
            continue;
        }
        if (c == '\r') {
            std::size_t j = i;
            while (j < text.size() && text[j] == '\r')
                ++j;
            if (j < text.size() && text[j] == '\n')
                i = j;
        }
        lines.push_back(line);
        line.clear();
        open = false;
    }
    if (open)
        lines.push_back(line);
    return lines;
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& text, std::size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < text.size())
            c = text[++pos];
        out += c;
    }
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

bool ParseHexBytes(const std::string& list, std::string& bytes)
{
    bytes.clear();
    std::string t = Trim(list);
    if (t.empty())
        return true;
    std::stringstream in(t);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = Trim(item);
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
bool HexOfType(const std::string& data, const char* prefix, std::string& list)
{
    if (!StartsWith(data, prefix))
        return false;
    list = data.substr(std::string(prefix).size());
    return true;
}

// Where the data of a value line (trimmed) starts, after its name and '='; npos for any other line.
std::size_t DataStart(const std::string& line, std::string& name)
{
    std::size_t pos = 0;
    name.clear();
    if (line.empty())
        return std::string::npos;
    if (line[0] == '@')
        pos = 1;
    else if (!Unquote(line, pos, name))
        return std::string::npos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return std::string::npos;
    return pos + 1;
}

// Hex and dword data go on over lines that end with a backslash; blanks after it do not count.
bool ContinuesOnNextLine(const std::string& line)
{
    if (line.empty() || line.back() != '\\')
        return false;
    std::string name;
    std::size_t at = DataStart(line, name);
    if (at == std::string::npos)
        return false;
    std::string data = Trim(line.substr(at));
    return StartsWith(data, "hex") || StartsWith(data, "dword:");
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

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

struct TFileText {
    std::string Text;
    int Error = 0;  // errno of a file that exists but cannot be read
};

// No file (a dangling link too) reads as an empty text; any other failure is the file's error.
TFileText ReadFileText(const std::string& file)
{
    TFileText result;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            result.Error = errno;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        result.Text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.Error = errno;
            result.Text.clear();
            break;
        }
        if (n == 0)
            break;
        result.Text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

// A rename needs no right to read the file; a link's target goes aside, the link stays.
bool SetAside(const std::string& file, const std::string& bad)
{
    std::string target;
    return FileReplace::LinkTarget(file, target) == 0 && ::rename(target.c_str(), bad.c_str()) == 0;
}

}  // namespace

namespace Registry {

std::string Format(const std::vector<TRegistry::TKey>& Keys)
{
    std::string out = "REGEDIT4\n\n";
    for (const auto& key : Keys) {
        out += "[" + key.Path + "]\n";
        for (const auto& v : key.Values) {
            out += v.Name.empty() ? std::string("@") : Quote(v.Name);
            out += '=';
            out += v.Kind == TRegistry::TValue::String ? Quote(v.Data) : v.Data;
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

std::vector<TRegistry::TKey> Parse(const std::string& Text)
{
    std::vector<TRegistry::TKey> keys;
    TRegistry::TKey* current = nullptr;

    std::vector<std::string> lines;
    {
        std::string pending;
        bool continued = false;
        for (const std::string& raw : SplitLines(WithoutByteOrderMark(Text))) {
            std::string line = Trim(raw);
            // A key header or a value line is never part of the data before it: the value that
            // broke off there ends, and the header keeps the values below it in their key.
            if (continued && !line.empty() && (line[0] == '[' || line[0] == '"' || line[0] == '@')) {
                lines.push_back(pending);
                continued = false;
            }
            if (continued) {
                bool more = !line.empty() && line.back() == '\\';
                pending += more ? Trim(line.substr(0, line.size() - 1)) : line;
                if (more)
                    continue;
                line = pending;
                continued = false;
            } else if (ContinuesOnNextLine(line)) {
                pending = line.substr(0, line.size() - 1);
                continued = true;
                continue;
            }
            lines.push_back(line);
        }
        if (continued)
            lines.push_back(pending);
    }

    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            current = nullptr;
            if (line.back() != ']' || line.size() < 3 || line[1] == '-')
                continue;
            std::string path = line.substr(1, line.size() - 2);
            for (auto& k : keys)
                if (SameName(k.Path, path))
                    current = &k;
            if (!current) {
                keys.push_back({path, {}});
                current = &keys.back();
            }
            continue;
        }
        if (!current)
            continue;
        TRegistry::TValue value;
        std::size_t pos = DataStart(line, value.Name);
        if (pos == std::string::npos)
            continue;
        std::string data = Trim(line.substr(pos));
        if (data.empty() || data == "-")
            continue;
        // Saved as it stands, a trailing backslash would join the next line on the next load.
        if (data[0] != '"' && data.back() == '\\')
            continue;
        if (data[0] == '"') {
            std::size_t p = 0;
            if (!Unquote(data, p, value.Data) || !Trim(data.substr(p)).empty())
                continue;
            value.Kind = TRegistry::TValue::String;
        } else if (StartsWith(data, "dword:")) {
            value.Kind = TRegistry::TValue::DWord;
            value.Data = data;
        } else if (StartsWith(data, "hex")) {
            value.Kind = TRegistry::TValue::Other;
            value.Data = data;
        } else {
            continue;
        }
        bool replaced = false;
        for (auto& v : current->Values)
            if (SameName(v.Name, value.Name)) {
                v = value;
                replaced = true;
            }
        if (!replaced)
            current->Values.push_back(value);
    }
    return keys;
}

bool Unreadable(const std::string& Text)
{
    std::string text = WithoutByteOrderMark(Text);
    if (IsBlank(text))
        return false;
    for (const std::string& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (line.empty())
            continue;
        if (!SameName(line, "REGEDIT4") && !StartsWith(line, "Windows Registry Editor"))
            return true;
        break;
    }
    return Parse(text).empty();
}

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

std::string TRegistry::BadFileName()
{
    std::string file = FileName();
    std::string target;
    return (FileReplace::LinkTarget(file, target) == 0 ? target : file) + ".bad";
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
    TFileText file = ReadFileText(FileName());
    FOpen = false;
    FCurrentPath.clear();
    FKeys.clear();
    FFileError = file.Error;
    FFileUnreadable = FFileError == 0 && Registry::Unreadable(file.Text);
    // Kept before anything is saved over it; without that nothing may replace it. Without leave
    // to create the key nothing would, and a file that cannot be read stays where it is.
    if (FFileError != 0) {
        if (!CanCreate || !SetAside(FileName(), BadFileName()))
            return false;
    } else if (FFileUnreadable) {
        if (!SaveFile(BadFileName(), file.Text))
            return false;
    } else {
        FKeys = Registry::Parse(file.Text);
    }
    for (const auto& k : FKeys)
        if (SameName(k.Path, full)) {
            FOpen = true;
            FCurrentPath = path;
            return true;
        }
    if (!CanCreate)
        return false;
    FKeys.push_back({full, {}});
    if (!SaveFile(FileName(), Registry::Format(FKeys))) {
        FKeys.pop_back();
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
    FKeys.clear();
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
    for (const auto& k : FKeys)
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
    std::string list;
    if (v->Kind == TValue::DWord) {
        std::string digits = Trim(v->Data.substr(6));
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
    std::string list;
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
    std::vector<TValue> before = key->Values;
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
    if (!SaveFile(FileName(), Registry::Format(FKeys))) {
        key->Values = std::move(before);
        throw ERegistryException("Failed to set data for '" + Name + "'");
    }
}

void TRegistry::HoldWrites()
{
    if (FHolding)
        return;
    FHolding = true;
    FKeysBeforeHold = FKeys;
}

void TRegistry::Flush()
{
    if (!FHolding)
        return;
    std::optional<std::string> first = FFirstHeld;
    std::vector<TKey> before = std::move(FKeysBeforeHold);
    EndHolding();
    if (first && !SaveFile(FileName(), Registry::Format(FKeys))) {
        FKeys = std::move(before);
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
