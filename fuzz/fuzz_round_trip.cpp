// Load, save, load: whenever the input loads, the saved file loads too and gives a graph
// equal to the first one as it reads back from its own field text (the text form keeps
// six digits, so a value that rounds to its default is legitimately dropped).
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/X3DNode.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/MemoryFileElement.h"

using namespace Orvex;

namespace {

// The value an XML parser reads from escaped attribute text (the entities and character
// references the writer uses).
std::string unescaped(std::string const& t) {
    static std::pair<char const*, char> const entities[] = {
        {"&amp;", '&'},   {"&lt;", '<'},  {"&gt;", '>'},   {"&quot;", '"'},
        {"&apos;", '\''}, {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        bool replaced = false;
        for (auto const& e : entities) {
            std::size_t const n = std::char_traits<char>::length(e.first);
            if (t.compare(i, n, e.first) == 0) {
                out += e.second;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += t[i++];
    }
    return out;
}

// The attributes of a node's written text: ` a="v"`, ` a = "v"` or ` a='v'`. False when
// the text has another shape (a value holding its own quote character).
bool parseAttributes(std::string const& t, OrvexTest::MemoryFileElement::Attributes& out) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < t.size() && t[i] == ' ') ++i;
    };
    for (blanks(); i < t.size(); blanks()) {
        std::size_t name = i;
        while (i < t.size() && t[i] != ' ' && t[i] != '=') ++i;
        std::string key = t.substr(name, i - name);
        blanks();
        if (key.empty() || i >= t.size() || t[i++] != '=') return false;
        blanks();
        if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return false;
        std::size_t close = t.find(t[i], i + 1);
        if (close == std::string::npos) return false;
        out.emplace_back(key, unescaped(t.substr(i + 1, close - i - 1)));
        i = close + 1;
        if (i < t.size() && t[i] != ' ') return false;
    }
    return true;
}

// Reads every node's fields back from its own text, as the saved file will be read.
void reloadFields(X3DAbstractNode* root) {
    std::vector<X3DAbstractNode*> todo{root};
    std::unordered_set<X3DAbstractNode*> seen{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (auto* x = dynamic_cast<X3D::X3DNode*>(n)) {
            SFString text;
            x->write(text);
            OrvexTest::MemoryFileElement::Attributes attributes;
            if (parseAttributes(text, attributes)) {
                OrvexTest::MemoryFileElement element(n->getTypeName(), std::move(attributes));
                x->load(&element);
            }
        }
        for (X3DAbstractNode* c : n->getChildList())
            if (c && seen.insert(c).second) todo.push_back(c);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static X3D::Loader loader;
    X3D::Scene* first = loader.load(OrvexFuzz::writeInput(data, size).c_str(), false);
    if (!first) return 0;
    std::string const saved = OrvexFuzz::workDir() + "/saved.x3d";
    if (!X3D::SceneSaver().saveAs(first, saved)) std::abort();
    X3D::Scene* second = loader.load(saved.c_str(), false);
    reloadFields(first);
    std::string const difference =
        second ? OrvexTest::graphDifference(first, second) : "the saved file does not load";
    if (!difference.empty()) std::fprintf(stderr, "round trip: %s\n", difference.c_str());
    if (!difference.empty()) std::abort();
    MemReleaser().release(first);
    MemReleaser().release(second);
    return 0;
}
