// orvex components FILE [--json] [-o OUT.x3d]: splits the meshes of a scene into their
// connected components, reports them per shape and optionally saves the split scene.
#include "tools/Components.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "orvex/orvex.h"
#include "tools/ToolSupport.h"

namespace OrvexTool {

namespace {

using namespace Orvex;

char const* const usage =
    "usage: orvex components FILE [--json] [-o OUT.x3d] [--quiet]\n"
    "Loads FILE, turns its indexed face sets into meshes and splits each into its\n"
    "connected components (faces joined by shared edges). Prints, per shape, the\n"
    "number of components and the faces and vertices of each.\n"
    "  --json       print one JSON object instead of text\n"
    "  -o OUT.x3d   save the split scene: one Shape with its own IndexedFaceSet per\n"
    "               component, under the same transforms and with the same appearance\n";

constexpr int ok = 0;
constexpr int failed = 1;
constexpr int badUsage = 2;
// Meshes this large get a progress bar on a terminal.
constexpr int largeMesh = 100000;

/// The library's log, its lines handed to stderr.
class Log : public LogCapture {
  public:
    /// Writes the new lines to stderr (warnings only without `quiet`).
    void relay(std::string const& file, bool quiet) {
        for (std::string const& line : take())
            if (!quiet || !isWarning(line)) std::cerr << file << ": " << line << "\n";
    }
};

/// Every node below `root` once, parents before children, in child order.
std::vector<X3DAbstractNode*> nodesOf(X3DAbstractNode* root) {
    std::vector<X3DAbstractNode*> nodes;
    std::unordered_set<X3DAbstractNode*> seen;
    std::vector<X3DAbstractNode*> todo{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        nodes.push_back(n);
        MFAbstractNode const children = n->getChildList();
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return nodes;
}

std::vector<MESH::Shape*> shapesOf(X3DAbstractNode* root) {
    std::vector<MESH::Shape*> shapes;
    for (X3DAbstractNode* n : nodesOf(root))
        if (auto* s = dynamic_cast<MESH::Shape*>(n))
            if (dynamic_cast<MESH::LibraryMesh*>(s->getMesh())) shapes.push_back(s);
    return shapes;
}

struct Piece {
    std::size_t faces = 0;
    std::size_t vertices = 0;
};

Piece measure(MESH::LibraryMesh const* mesh) {
    Piece p;
    std::unordered_set<MESH::LibraryMeshVertex const*> used;
    for (MESH::LibraryMeshFace const* f : mesh->getFaces()) {
        if (!f) continue;
        ++p.faces;
        for (auto const* h : f->getEdges()) used.insert(h->getFromVertex());
    }
    p.vertices = used.size();
    return p;
}

struct ShapeReport {
    std::string name;
    std::vector<Piece> pieces;
};

/// Draws "splitting: NN%" on the terminal while a large mesh is split.
class Bar {
  public:
    explicit Bar(Progress* progress) : progress_(progress) {
        if (isatty(STDERR_FILENO) != 1) return;
        total_ = progress_->addTotalStepsObserver([this] {
            active_ = progress_->getTotalSteps() > largeMesh;
            if (active_) draw();
        });
        step_ = progress_->addProgressObserver([this] {
            if (active_) draw();
        });
        attached_ = true;
    }
    ~Bar() {
        if (!attached_) return;
        progress_->removeObserver(total_);
        progress_->removeObserver(step_);
        if (drawn_) std::fprintf(stderr, "\rsplitting: done          \n");
    }

  private:
    void draw() {
        int const total = progress_->getTotalSteps();
        int const percent =
            total > 0 ? static_cast<int>(100.0 * progress_->getProgress() / total) : 0;
        std::fprintf(stderr, "\rsplitting %d faces: %3d%%", total, percent);
        drawn_ = true;
    }

    Progress* progress_;
    Progress::ObserverId total_ = 0, step_ = 0;
    bool attached_ = false, active_ = false, drawn_ = false;
};

// Writing the split scene back as X3D.

/// Rebuilds an X3D graph from a MESH graph; shared MESH nodes give shared X3D nodes, and
/// the X3D nodes kept in the MESH graph (appearances, lights, other shapes) are linked as
/// they are.
class Writer {
  public:
    X3D::X3DNode* convert(MESH::X3DNode* node) {
        auto found = made_.find(node);
        if (found != made_.end()) return found->second;
        X3D::X3DNode* x = make(node);
        made_[node] = x;
        if (auto* group = dynamic_cast<MESH::X3DGroupingNode*>(node)) {
            for (MESH::X3DNode* child : group->getChildren())
                if (X3D::X3DNode* c = convert(child)) x->addChild(c);
            for (X3D::X3DNode* child : group->getX3DChildren()) x->addChild(child);
        }
        return x;
    }

  private:
    X3D::X3DNode* make(MESH::X3DNode* node) {
        X3D::X3DNode* x = nullptr;
        if (auto* scene = dynamic_cast<MESH::Scene*>(node)) {
            auto* s = new X3D::Scene();
            s->setFileName(scene->getFileName());
            x = s;
        } else if (auto* t = dynamic_cast<MESH::Transform*>(node)) {
            auto* xt = new X3D::Transform();
            xt->setCenter(t->getCenter());
            xt->setRotation(t->getRotation());
            xt->setScale(t->getScale());
            xt->setScaleOrientation(t->getScaleOrientation());
            xt->setTranslation(t->getTranslation());
            x = xt;
        } else if (auto* sw = dynamic_cast<MESH::Switch*>(node)) {
            auto* xs = new X3D::Switch();
            xs->setWhichChoice(sw->getWhichChoice());
            x = xs;
        } else if (auto* shape = dynamic_cast<MESH::Shape*>(node)) {
            auto* mesh = dynamic_cast<MESH::LibraryMesh*>(shape->getMesh());
            if (!mesh) return nullptr;
            auto* xs = new X3D::Shape();
            if (auto* a = dynamic_cast<X3D::X3DAppearanceNode*>(shape->getAppearance()))
                xs->setAppearance(a);
            xs->setGeometry(faceSet(mesh));
            x = xs;
        } else {
            return nullptr;
        }
        x->setName(node->getName());
        return x;
    }

    /// Positions of distinct values, in first-use order.
    template <class Value, class List>
    struct Distinct {
        List values;
        std::map<std::vector<float>, int> index;
        int add(Value const& v) {
            std::vector<float> key(reinterpret_cast<float const*>(&v),
                                   reinterpret_cast<float const*>(&v) + sizeof v / sizeof(float));
            auto it = index.emplace(key, static_cast<int>(values.size())).first;
            if (it->second == static_cast<int>(values.size())) values.push_back(v);
            return it->second;
        }
    };

    static X3D::IndexedFaceSet* faceSet(MESH::LibraryMesh* mesh) {
        auto const& d = mesh->getMeshData();
        auto* ifs = new X3D::IndexedFaceSet();
        ifs->setNormalPerVertex(!d.getNormalPerFace());
        ifs->setColorPerVertex(!d.getColorPerFace());
        std::unordered_map<MESH::LibraryMeshVertex const*, int> ids;
        MFVec3f points;
        MFInt32 coordIndex, normalIndex, colorIndex, texCoordIndex;
        Distinct<SFVec3f, MFVec3f> normals;
        Distinct<SFColorRGBA, MFColorRGBA> colors;
        Distinct<SFVec2f, MFVec2f> texCoords;
        for (MESH::LibraryMeshFace const* f : mesh->getFaces()) {
            if (!f) continue;
            for (auto const* h : f->getEdges()) {
                MESH::LibraryMeshVertex const* v = h->getFromVertex();
                auto it = ids.emplace(v, static_cast<int>(points.size())).first;
                if (it->second == static_cast<int>(points.size()))
                    points.push_back(SFVec3f(v->getPoint().x, v->getPoint().y, v->getPoint().z));
                coordIndex.push_back(it->second);
                if (d.getNormalPerVertex()) normalIndex.push_back(normals.add(v->getNormal(f)));
                if (d.getColorPerVertex()) colorIndex.push_back(colors.add(v->getColor(f)));
                if (d.getTexCoordPerVertex())
                    texCoordIndex.push_back(texCoords.add(v->getTexCoord(f)));
            }
            coordIndex.push_back(-1);
            if (d.getNormalPerVertex()) normalIndex.push_back(-1);
            if (d.getColorPerVertex()) colorIndex.push_back(-1);
            if (d.getTexCoordPerVertex()) texCoordIndex.push_back(-1);
            if (d.getNormalPerFace()) normalIndex.push_back(normals.add(f->getNormal()));
            if (d.getColorPerFace()) colorIndex.push_back(colors.add(f->getColor()));
        }
        ifs->setCoordIndex(coordIndex);
        ifs->setCoord(new X3D::Coordinate(points));
        if (!normals.values.empty()) {
            ifs->setNormalIndex(normalIndex);
            ifs->setNormal(new X3D::Normal(normals.values));
        }
        if (!colors.values.empty()) {
            ifs->setColorIndex(colorIndex);
            if (d.getColorRGBA()) {
                ifs->setColor(new X3D::ColorRGBA(colors.values));
            } else {
                MFColor rgb;
                for (SFColorRGBA const& c : colors.values)
                    rgb.push_back(SFColor(c.red, c.green, c.blue));
                ifs->setColor(new X3D::Color(rgb));
            }
        }
        if (!texCoords.values.empty()) {
            ifs->setTexCoordIndex(texCoordIndex);
            ifs->setTexCoord(new X3D::TextureCoordinate(texCoords.values));
        }
        return ifs;
    }

    std::unordered_map<MESH::X3DNode*, X3D::X3DNode*> made_;
};

void releaseGraph(X3DAbstractNode* root) {
    if (root) X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
}

}  // namespace

int components(std::vector<std::string> const& args) {
    std::string file, out;
    bool json = false, quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string const& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return ok;
        }
        if (a == "--json") {
            json = true;
        } else if (a == "--quiet" || a == "-q") {
            quiet = true;
        } else if (a == "-o" || a == "--output") {
            if (i + 1 == args.size()) {
                std::cerr << "orvex components: " << a << " needs a file name\n" << usage;
                return badUsage;
            }
            out = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "orvex components: unknown option '" << a << "'\n" << usage;
            return badUsage;
        } else if (file.empty()) {
            file = a;
        } else {
            std::cerr << "orvex components: one FILE only\n" << usage;
            return badUsage;
        }
    }
    if (file.empty()) {
        std::cerr << usage;
        return badUsage;
    }
    struct stat st;
    bool const exists = stat(file.c_str(), &st) == 0;
    if (!exists || S_ISDIR(st.st_mode)) {
        std::cerr << "orvex: " << file << (exists ? ": is a directory" : ": no such file") << "\n";
        return failed;
    }

    Log log;
    X3D::Loader loader;
    X3D::Scene* scene = loader.load(file.c_str(), false);
    log.relay(file, quiet);
    if (!scene) {
        std::cerr << "orvex: " << file
                  << ": cannot be loaded: not a well-formed X3D file with a Scene element\n";
        return failed;
    }
    X3D::LibraryMeshBuilder builder;
    MESH::X3DNode* root = builder.build(scene);
    releaseGraph(scene);

    // The split replaces every shape by copies; a temporary name tells whose copies they
    // are (copies keep the name of their source).
    std::vector<MESH::Shape*> const before = root ? shapesOf(root) : std::vector<MESH::Shape*>();
    std::vector<ShapeReport> reports(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        reports[i].name = before[i]->getName();
        before[i]->setName("\x01" + std::to_string(i));
    }
    MESH::ConnectedComComputer computer;
    {
        Bar bar(computer.getProgress());
        computer.compute(root);
    }
    std::size_t total = 0;
    std::vector<std::vector<MESH::Shape*>> pieces(reports.size());
    if (root) {
        for (MESH::Shape* s : shapesOf(root)) {
            std::string const& tag = s->getName();
            std::size_t const i = tag.size() > 1 && tag[0] == '\x01'
                                      ? std::strtoul(tag.c_str() + 1, nullptr, 10)
                                      : reports.size();
            if (i >= reports.size()) continue;
            pieces[i].push_back(s);
            reports[i].pieces.push_back(measure(dynamic_cast<MESH::LibraryMesh*>(s->getMesh())));
            ++total;
        }
    }
    // Back to the source's name; the pieces of a split shape are numbered, so that the
    // names stay unique in a saved file.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        std::string const& name = reports[i].name;
        for (std::size_t k = 0; k < pieces[i].size(); ++k)
            pieces[i][k]->setName(
                name.empty() || pieces[i].size() == 1 ? name : name + "_" + std::to_string(k + 1));
    }
    log.relay(file, quiet);

    if (json) {
        std::cout << "{\"file\": " << jsonString(file) << ", \"shapes\": [";
        for (std::size_t i = 0; i < reports.size(); ++i) {
            std::cout << (i ? ", " : "") << "{\"name\": " << jsonString(reports[i].name)
                      << ", \"components\": [";
            for (std::size_t k = 0; k < reports[i].pieces.size(); ++k)
                std::cout << (k ? ", " : "") << "{\"faces\": " << reports[i].pieces[k].faces
                          << ", \"vertices\": " << reports[i].pieces[k].vertices << "}";
            std::cout << "]}";
        }
        std::cout << "], \"components\": " << total << "}\n";
    } else {
        std::cout << file << ": " << reports.size()
                  << (reports.size() == 1 ? " shape, " : " shapes, ") << total
                  << (total == 1 ? " component\n" : " components\n");
        for (std::size_t i = 0; i < reports.size(); ++i) {
            ShapeReport const& r = reports[i];
            std::cout << "shape " << i + 1;
            if (!r.name.empty()) std::cout << " '" << r.name << "'";
            std::cout << ": " << r.pieces.size()
                      << (r.pieces.size() == 1 ? " component\n" : " components\n");
            for (std::size_t k = 0; k < r.pieces.size(); ++k)
                std::cout << "  component " << k + 1 << ": " << r.pieces[k].faces << " faces, "
                          << r.pieces[k].vertices << " vertices\n";
        }
    }

    int status = ok;
    if (!out.empty()) {
        X3D::X3DNode* x = root ? Writer().convert(root) : nullptr;
        // The X3D nodes the MESH graph kept now belong to the new graph alone, so that
        // the saver sees their sharing in that graph only.
        releaseGraph(root);
        root = nullptr;
        auto* split = dynamic_cast<X3D::Scene*>(x);
        X3D::SceneSaver saver;
        if (!split || !saver.saveAs(split, out)) {
            std::cerr << "orvex: " << out << ": cannot be written\n";
            status = failed;
        }
        log.relay(out, quiet);
        releaseGraph(x);
    }
    releaseGraph(root);
    return status;
}

}  // namespace OrvexTool
