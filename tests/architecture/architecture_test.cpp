// The rules of docs/architecture.md over the whole of src/: includes keep to the layers,
// every folder is in the README's map of the code, and no C++ name is a designer's name of
// the original form's controls (those are the widgets' object names only).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// SKARVEL_SOURCE_DIR must be defined by the build as the source tree's root; every path read here
// hangs off it.
const fs::path Root = SKARVEL_SOURCE_DIR;

// A file that fails to open yields an empty string, so a missing document gives no layers and the
// size assertions fail.
std::string FileText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Layer of each folder, from the table of docs/architecture.md ("| 1 | export | ... |").
std::map<std::string, int> Layers()
{
    std::map<std::string, int> layers;
    // A row such as "| 1 | export |" gives export layer 1; a folder listed twice keeps the last
    // number.
    const std::regex row(R"(^\| (\d+) \| (\w+) \|)");
    std::istringstream doc(FileText(Root / "docs/architecture.md"));
    for (std::string line; std::getline(doc, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            layers[match[2]] = std::stoi(match[1]);
    }
    return layers;
}

std::vector<fs::path> SourceFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(entry.path());
    }
    return files;
}

std::string FolderOf(const fs::path& file)
{
    // The first component below src, so src/ui/a/b.cpp counts as ui; a file directly in src gives
    // its own name, which then fails the layer lookup.
    return fs::relative(file, Root / "src").begin()->string();
}

TEST(Architecture, IncludesKeepToTheLayers)
{
    const std::map<std::string, int> layers = Layers();
    ASSERT_GE(layers.size(), 8u);
    // Only quoted includes with a folder part are checked; angle-bracket includes and folder-less
    // ones are not matched.
    const std::regex include(R"re(#include "(\w+)/[\w./]+")re");
    for (const fs::path& file : SourceFiles()) {
        const std::string folder = FolderOf(file);
        ASSERT_TRUE(layers.contains(folder)) << folder << " is not in docs/architecture.md";
        const std::string text = FileText(file);
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
            const std::string used = (*it)[1];
            ASSERT_TRUE(layers.contains(used)) << file << " includes from " << used;
            // A folder may include itself or any folder with a smaller number: one at layer 3 may
            // use layers 1 and 2, never another folder at 3.
            const bool below = layers.at(used) < layers.at(folder);
            EXPECT_TRUE(used == folder || below)
                << file << " includes " << (*it)[0] << ": " << used << " is not below " << folder;
        }
    }
}

// Folders each front end includes from, from the table of docs/architecture.md
// ("| `cli` | `cli`, `session`, `core` |").
std::map<std::string, std::set<std::string>> FrontEndDoors()
{
    std::map<std::string, std::set<std::string>> doors;
    // In "| `cli` | `cli`, `session`, `core` |" group 1 is cli and group 2 the list, from which
    // the second pattern picks each name.
    const std::regex row(R"(^\| `(\w+)` \| (`\w+`(, `\w+`)*) \|)");
    const std::regex folder(R"(`(\w+)`)");
    std::istringstream doc(FileText(Root / "docs/architecture.md"));
    for (std::string line; std::getline(doc, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        const std::string used = match[2];
        for (std::sregex_iterator it(used.begin(), used.end(), folder), end; it != end; ++it)
            doors[match[1]].insert((*it)[1]);
    }
    return doors;
}

TEST(Architecture, FrontEndsReachTheLibrariesThroughTheSessionOnly)
{
    const std::map<std::string, std::set<std::string>> doors = FrontEndDoors();
    // Exactly two front-end rows must be found; every other folder skips this check.
    ASSERT_EQ(doors.size(), 2u);
    const std::regex include(R"re(#include "(\w+)/[\w./]+")re");
    for (const fs::path& file : SourceFiles()) {
        const auto door = doors.find(FolderOf(file));
        if (door == doors.end())
            continue;
        const std::string text = FileText(file);
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it)
            EXPECT_TRUE(door->second.contains((*it)[1])) << file << " includes " << (*it)[0];
    }
}

TEST(Architecture, TheReadmesMapNamesEveryFolderOfTheTree)
{
    std::set<std::string> tree;
    // Only top-level folders count; deeper folders belong to the one above them.
    for (const auto& entry : fs::directory_iterator(Root / "src"))
        if (entry.is_directory())
            tree.insert(entry.path().filename().string());
    std::set<std::string> mapped;
    const std::string readme = FileText(Root / "README.md");
    const std::regex row(R"(\| `src/(\w+)/` \|)");
    for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it)
        mapped.insert((*it)[1]);
    // The README's map and the layer table must each name exactly the folders present, no more and
    // no fewer.
    EXPECT_EQ(mapped, tree);
    std::set<std::string> layered;
    for (const auto& [folder, layer] : Layers())
        layered.insert(folder);
    EXPECT_EQ(layered, tree);
}

// The text with comments and string and character literals blanked out.
std::string CodeOnly(const std::string& text)
{
    // Walks a copy in one pass: characters inside comments and literals become spaces, only a
    // comment's first character and a literal's quotes remain, and newlines stay, so names in
    // strings or comments are never counted.
    std::string code = text;
    enum { Code, LineComment, BlockComment, String, Char } state = Code;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = LineComment;
            else if (c == '/' && next == '*')
                state = BlockComment;
            else if (c == '"')
                state = String;
            else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1]))))
                state = Char;
            continue;
        case LineComment:
            if (c == '\n')
                state = Code;
            break;
        case BlockComment:
            if (c == '*' && next == '/') {
                // The closing pair is blanked and skipped together, so its slash cannot start a
                // new comment with the next character.
                code[i] = code[i + 1] = ' ';
                ++i;
                state = Code;
                continue;
            }
            break;
        case String:
        case Char:
            if (c == '\\') {
                // The backslash and the escaped character go together, so an escaped quote never
                // ends the literal.
                code[i] = code[i + 1] = ' ';
                ++i;
                continue;
            }
            if (c == (state == String ? '"' : '\'')) {
                state = Code;
                continue;
            }
            break;
        }
        // Newlines are kept, which also ends a line comment.
        if (c != '\n')
            code[i] = ' ';
    }
    return code;
}

TEST(Architecture, NoCppNameIsADesignerControlName)
{
    // The controls' names in any case (text4_ is Text4), the menu items' as they are written.
    const std::regex controlName(
        R"(\b\w*(Text\d|Label\d|Option1|Check\d|Command\d|Shape\d|HScroll\d|List\d|Form\d|Frame1|MSChart|SSTab|ProgressBar1|Timer1)\w*\b)",
        std::regex::icase);
    // Case matters here: Mnu must be followed by a capital letter.
    const std::regex menuName(R"(\b\w*(Mnu[A-Z]|WriteCSVFile|WriteTLMFile)\w*\b)");
    for (const fs::path& file : SourceFiles()) {
        const std::string code = CodeOnly(FileText(file));
        for (const std::regex& name : {controlName, menuName}) {
            // Each match is a failure of its own, naming file and identifier, so one run lists
            // them all.
            for (std::sregex_iterator it(code.begin(), code.end(), name), end; it != end; ++it)
                ADD_FAILURE() << file << ": " << (*it)[0];
        }
    }
}

}  // namespace
