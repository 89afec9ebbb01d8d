// Writes the page with its menu made from the game's menu table: the page's template with the
// menu bar's contents put in place of its mark, as the page shows them from its first frame.
//
//   menu-html TEMPLATE.html OUTPUT.html

#include "Menu.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {
// The caption with its access key underlined: "スタート(<u>N</u>)".
std::string MarkedCaption(const TMenuEntry& Entry)
{
    std::string caption(Entry.Caption);
    const size_t at = caption.find('&');
    if (at != std::string::npos && at + 1 < caption.size())
        caption.replace(at, 2, std::string("<u>") + caption[at + 1] + "</u>");
    return caption;
}

std::string Greyed(const TMenuEntry& Entry)
{
    return EnabledAtStartUp(Entry) ? "" : " disabled";
}

std::string MenuItem(const TMenuEntry& Entry)
{
    if (IsSeparator(Entry))
        return "      <hr role=\"separator\">\n";
    const std::string shortcut(Entry.Shortcut);
    std::string item = "      <button id=\"" + std::string(Entry.Name) +
                       "\" type=\"button\" role=\"menuitem\" data-key=\"" + AccessKey(Entry) +
                       "\"" + Greyed(Entry);
    if (!shortcut.empty())
        item += " aria-keyshortcuts=\"" + shortcut + "\"";
    return item + "><span>" + MarkedCaption(Entry) + "</span><kbd aria-hidden=\"true\">" +
           shortcut + "</kbd></button>\n";
}

// A title with items opens them in a popup; one without is a greyed button of the bar.
std::string MenuBar()
{
    std::ostringstream out;
    bool inPopup = false;
    const auto menu = MainMenu();
    for (size_t i = 0; i < menu.size(); ++i) {
        const TMenuEntry& entry = menu[i];
        const std::string name(entry.Name);
        if (!entry.OnBar) {
            out << MenuItem(entry);
            continue;
        }
        if (inPopup)
            out << "    </div>\n  </div>\n";
        inPopup = i + 1 < menu.size() && !menu[i + 1].OnBar;
        if (!inPopup) {
            out << "  <button id=\"" << name << "\" type=\"button\" class=\"title\" "
                << "role=\"menuitem\"" << Greyed(entry) << ">" << MarkedCaption(entry)
                << "</button>\n";
            continue;
        }
        out << "  <div class=\"menu\" role=\"none\">\n"
            << "    <button id=\"" << name << "\" type=\"button\" class=\"title\" "
            << "role=\"menuitem\" aria-haspopup=\"menu\" aria-expanded=\"false\" aria-controls=\""
            << name << "Menu\"" << Greyed(entry) << ">" << MarkedCaption(entry) << "</button>\n"
            << "    <div id=\"" << name << "Menu\" class=\"popup\" role=\"menu\" aria-labelledby=\""
            << name << "\" hidden>\n";
    }
    if (inPopup)
        out << "    </div>\n  </div>\n";
    return out.str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: menu-html TEMPLATE.html OUTPUT.html\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string page = content.str();
    const std::string mark = "@MAIN_MENU@\n";
    const size_t at = page.find(mark);
    if (!in || at == std::string::npos) {
        std::cerr << "menu-html: " << argv[1] << " cannot be read or has no @MAIN_MENU@ line\n";
        return 2;
    }
    page.replace(at, mark.size(), MenuBar());
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    if (!out) {
        std::cerr << "menu-html: cannot write " << argv[2] << "\n";
        return 2;
    }
    return 0;
}
