// Writes the help topics of the trouble codes into a folder: one page per help context of the
// program's table ("<context>.html"; codes that share a topic share its page) and the list of
// all codes ("dtc.html").
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "model/DTcodes.h"

namespace {

// Works byte by byte, which is fine for UTF-8 text: the bytes of a Cyrillic letter are all 0x80 or
// above and can't match one of these four ASCII characters. "a<b" gives "a&lt;b". The single quote
// passes unchanged, so an attribute that takes this result must stand in double quotes.
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Takes the title raw and escapes it here; a title escaped beforehand would show "&amp;amp;". The
// body and html elements stay open, so each caller must close them.
std::string Head(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title)
           + "</title>\n</head>\n<body>\n";
}

const char* const foot = "<p><a href=\"dtc.html\">Коды неисправностей</a> · <a href=\"index.html\">Оглавление</a></p>\n"
                         "</body>\n</html>\n";

bool Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing comes before the check because the stream buffers: a full disk may show only when
    // the last bytes are flushed, and close records that failure in the stream's state.
    out.close();
    if (!out) {
        std::cerr << "zorvat_helpgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Expects at least one code; main ensures that, as a topic comes into being only when its first
// code is added.
std::string TopicPage(const std::vector<const DTcodes::TDTCode*>& codes)
{
    std::string title = codes.size() > 1 ? "Коды неисправностей" : "Код неисправности";
    std::string names;
    for (const auto* c : codes) {
        // The first code gets the space that parts it from the title, the later ones a comma:
        // codes "0115" and "0116" give " P0115, P0116".
        names += names.empty() ? " " : ", ";
        names += "P" + std::string(c->Code);
    }
    std::string page = Head(title + names);
    page += "<h2>" + Escape(title + names) + "</h2>\n";
    // The full stop is added here, so a description in the table must not end with one.
    for (const auto* c : codes)
        page += "<p><b>P" + std::string(c->Code) + "</b>: " + Escape(c->Description) + ".</p>\n";
    page += "<h3>Что делать</h3>\n<ol>\n"
            "<li>Проверьте разъёмы и проводку названной цепи или датчика: окисленные контакты, обрыв, "
            "замыкание на массу или на питание.</li>\n"
            "<li>Проверьте сам датчик или исполнительный механизм по методике завода-изготовителя; "
            "каналы АЦП (F8) и параметры двигателя (F9) показывают, что видит контроллер.</li>\n"
            "<li>После ремонта очистите коды (Ctrl+F7), дайте двигателю поработать и прочитайте коды "
            "ещё раз (F7): код не должен появиться снова.</li>\n"
            "</ol>\n";
    return page + foot;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zorvat_helpgen <folder>\n";
        return 2;
    }
    std::string folder = argv[1];
    // The map holds addresses of the table's own entries, so the loop variable below must stay a
    // reference: the address of a copy would dangle after each pass.
    std::map<std::int32_t, std::vector<const DTcodes::TDTCode*>> topics;
    for (const auto& code : DTcodes::DTCodeTable)
        topics[code.HelpContext].push_back(&code);
    // The first page that fails ends the run with exit code 1; pages written before it stay in the
    // folder. The folder must exist, since opening a file does not create it.
    for (const auto& [context, codes] : topics)
        if (!Write(folder + "/" + std::to_string(context) + ".html", TopicPage(codes)))
            return 1;

    std::string list = Head("Коды неисправностей");
    list += "<h2>Коды неисправностей</h2>\n"
            "<p>Коды, которые называет программа. Код, которого нет в списке, показывается как "
            "«Неизвестный код ошибки».</p>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
            "<tr><th>Код</th><th>Описание</th></tr>\n";
    // Rows keep the table's order, one for each code, so codes with the same help context link to
    // the same page.
    for (const auto& code : DTcodes::DTCodeTable)
        list += "<tr><td><a href=\"" + std::to_string(code.HelpContext) + ".html\">P" + std::string(code.Code)
                + "</a></td><td>" + Escape(code.Description) + "</td></tr>\n";
    list += "</table>\n<p><a href=\"index.html\">Оглавление</a></p>\n</body>\n</html>\n";
    return Write(folder + "/dtc.html", list) ? 0 : 1;
}
