// `orvex components`: splits the meshes of scenes into their connected components,
// reports them per shape and optionally saves the split scene.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "orvex/orvex.h"
#include "tools/commands/Commands.h"
#include "tools/support/Exit.h"
#include "tools/support/Graph.h"
#include "tools/support/Json.h"
#include "tools/support/Load.h"

namespace OrvexTool::Components {

namespace {

using namespace Orvex;

char const* const usage =
    "usage: orvex components FILE... [--json] [-o OUT.x3d] [--no-inline] [--partial]\n"
    "                                [--quiet] [--parser fast|xerces]\n"
    "Loads each FILE ('-': standard input), turns its indexed face sets into meshes and\n"
    "splits each into its connected components (faces joined by shared edges). Prints,\n"
    "per shape, the number of components and the faces and vertices of each: one block\n"
    "or one JSON line per file. Inline nodes are expanded first.\n"
    "  --json       print one JSON object per file instead of text\n"
    "  -o OUT.x3d   save the split scene (one FILE only): one Shape with its own\n"
    "               IndexedFaceSet per component, under the same transforms and with\n"
    "               the same appearance\n"
    "  --no-inline  do not expand Inline nodes\n"
    "  --partial    split what was read even when FILE ends in an XML error\n";

// Meshes this large get a progress bar on a terminal.
constexpr int largeMesh = 100000;

std::vector<MESH::Shape*> shapesOf(X3DAbstractNode* root) {
    std::vector<MESH::Shape*> shapes;
    for (X3DAbstractNode* n : graphNodes(root))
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

/// Saves the split MESH graph as X3D; the graph is released. False when nothing could
/// be written.
bool saveSplit(MESH::X3DNode* root, std::string const& out) {
    X3D::X3DNode* x = root ? Writer().convert(root) : nullptr;
    // The X3D nodes the MESH graph kept now belong to the new graph alone, so that the
    // saver sees their sharing in that graph only.
    releaseGraph(root);
    auto* split = dynamic_cast<X3D::Scene*>(x);
    X3D::SceneSaver saver;
    bool saved = split && saver.saveAs(split, out);
    releaseGraph(x);
    return saved;
}

void printReport(std::string const& file, std::vector<ShapeReport> const& reports,
                 std::size_t total, bool json) {
    std::ostringstream o;
    if (json) {
        o << "{\"file\": " << jsonString(file) << ", \"shapes\": [";
        for (std::size_t i = 0; i < reports.size(); ++i) {
            o << (i ? ", " : "") << "{\"name\": " << jsonString(reports[i].name)
              << ", \"components\": [";
            for (std::size_t k = 0; k < reports[i].pieces.size(); ++k)
                o << (k ? ", " : "") << "{\"faces\": " << reports[i].pieces[k].faces
                  << ", \"vertices\": " << reports[i].pieces[k].vertices << "}";
            o << "]}";
        }
        o << "], \"components\": " << total << "}\n";
    } else {
        o << file << ": " << reports.size() << (reports.size() == 1 ? " shape, " : " shapes, ")
          << total << (total == 1 ? " component\n" : " components\n");
        for (std::size_t i = 0; i < reports.size(); ++i) {
            ShapeReport const& r = reports[i];
            o << "shape " << i + 1;
            if (!r.name.empty()) o << " '" << r.name << "'";
            o << ": " << r.pieces.size()
              << (r.pieces.size() == 1 ? " component\n" : " components\n");
            for (std::size_t k = 0; k < r.pieces.size(); ++k)
                o << "  component " << k + 1 << ": " << r.pieces[k].faces << " faces, "
                  << r.pieces[k].vertices << " vertices\n";
        }
    }
    std::cout << o.str() << std::flush;
}

/// Splits one file, prints its report and, with `out`, saves the split scene.
int split(std::string const& file, std::string const& out, Arguments const& args, Log& log) {
    MESH::X3DNode* root = nullptr;
    {
        LoadedScene loaded = loadScene(file, loadOptions(args, true), log);
        if (!loaded.scene()) return loadFailed(loaded, args);
        if (!goOnWith(loaded, args, log, "nothing is split", "splits what was read"))
            return exitFailed;
        X3D::LibraryMeshBuilder builder;
        root = builder.build(loaded.scene());
    }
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
    log.relay(file);
    printReport(file, reports, total, args.has("--json"));
    if (out.empty()) {
        releaseGraph(root);
        return exitOk;
    }
    bool saved = saveSplit(root, out);
    log.relay(out);
    if (!saved) log.error(out, "cannot be written");
    return saved ? exitOk : exitFailed;
}

}  // namespace

int run(Arguments const& args) {
    if (!checkFiles(args, true)) return exitUsage;
    std::string const out = args.value("--output");
    if (args.has("--output")) {
        if (args.operands().size() > 1) return args.usageError("-o takes one FILE only");
        if (!checkOutputName(args, out, {".x3d"}, "the split scene is written as X3D XML"))
            return exitUsage;
    }
    Log log(args.quiet());
    int status = exitOk;
    for (std::string const& file : args.operands())
        if (split(file, out, args, log) != exitOk) status = exitFailed;
    return status;
}

Command command() {
    return {"components",
            "components FILE... [--json] [-o OUT] split meshes into connected components",
            usage,
            {jsonOption, outputOption, inlineOption, noInlineOption, partialOption},
            run};
}

}  // namespace OrvexTool::Components
