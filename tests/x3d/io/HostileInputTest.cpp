// Hostile input: every file goes through the whole road (load with and without
// validation, inline expansion, every X3D processor, saving, a round trip, release) and
// must end without a crash or sanitizer report, in bounded time, with a clear line in
// the log, and with the sound part of the file loaded. One file per case in
// tests/data/invalid/ (the reader stops at a fatal error or gives no scene) or
// tests/data/lenient/ (a scene loads: the faulty part refused or read leniently); the huge
// cases are generated here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"
#include "support/GraphCompare.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

std::string const fixtures = ORVEX_TEST_DATA_DIR "/";

// A listening socket on 127.0.0.1 that must never see a connection: the external DTD
// and schema of a fixture are pointed at it.
class Listener {
  public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            ADD_FAILURE() << "no listening socket on 127.0.0.1";
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    bool connected() const {
        int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) close(c);
        return c >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

std::string withPort(std::string text, int port) {
    for (std::size_t p; (p = text.find("@PORT@")) != std::string::npos;)
        text.replace(p, 6, std::to_string(port));
    return text;
}

std::string deepNesting() {
    int const depth = 100000;
    std::string xml = "<X3D><Scene><Group DEF=\"kept\"/>";
    for (int i = 0; i < depth; ++i) xml += "<Group>";
    for (int i = 0; i < depth; ++i) xml += "</Group>";
    return xml + "<Transform DEF=\"after\"/></Scene></X3D>";
}

// 200 MB of digits with stray '.' and 'x' in one index: a scanner that rescans the token
// would take hours. The index 7 after it has no coordinate.
std::string hugeAttribute() {
    std::string xml = "<X3D><Scene><Shape DEF=\"kept\"><IndexedFaceSet coordIndex=\"0 1 2 -1 ";
    std::size_t const size = 200u << 20;
    std::string digits(size, '7');
    for (std::size_t i = 0; i < size; i += 4099) digits[i] = "1.x9"[i % 4];
    xml += digits;
    return xml + " 7 -1\"><Coordinate point=\"0 0 0, 1 0 0, 0 1 0\"/></IndexedFaceSet></Shape>" +
           "<Group DEF=\"after\"/></Scene></X3D>";
}

// Numbers beyond single precision read as infinities or zeros, never as NaN; the round
// trip of every case shows that the saved text reads back as the same values.
void noNaN(X3D::Scene* scene) {
    std::vector<X3DAbstractNode*> todo{scene};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (auto* c = dynamic_cast<X3D::Coordinate*>(n)) {
            for (SFVec3f const& p : c->getPoint()) {
                EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
            }
        }
        if (auto* l = dynamic_cast<X3D::PointLight*>(n)) {
            EXPECT_TRUE(std::isinf(l->getColor().red));
            EXPECT_EQ(l->getLocation(), SFVec3f(0, 0, 0));
        }
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
}

// An index with a fraction drops it, an exponent scales it, and zero times a power too
// large for any number stays zero.
void indicesRead(X3D::Scene* scene) {
    std::vector<X3DAbstractNode*> todo{scene};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (auto* f = dynamic_cast<X3D::IndexedFaceSet*>(n)) {
            MFInt32 const& i = f->getCoordIndex();
            ASSERT_GE(i.size(), 14u);  // the face set closes the last face itself
            EXPECT_EQ(std::vector<int>({i[0], i[1], i[2], i[4], i[5], i[6], i[8], i[13]}),
                      std::vector<int>({0, 1, 2, 10, 2000, 0, 0, 300}));
        }
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
}

// Where a case's file comes from: a fixture read in place; made in the working directory,
// a fixture copy pointed at the listener, a generated file, a directory, a pipe, or a
// fixture copy whose DTD is a pipe.
enum class Make { Fixture, Listened, Generated, Directory, Pipe, PipeDtd };

// Opens a pipe's writing end once the deadline has passed, so that a reader blocked on it
// sees the end of the file: a regression fails the time bound instead of hanging.
class PipeWatchdog {
  public:
    PipeWatchdog(std::string pipe, double seconds) : pipe_(std::move(pipe)) {
        thread_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            auto const deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            if (wake_.wait_until(lock, deadline, [this] { return stop_; })) return;
            while (
                !wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) {
                int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
        });
    }
    ~PipeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

struct Case {
    char const* name;
    char const* file;  // below tests/data/, else written to the working directory
    Make make;
    std::string (*generate)();
    char const* message;  // a logged line contains it (empty: no line is expected)
    bool loads;           // a scene comes back without validation
    std::vector<char const*> kept;
    char const* saveTo;                    // where the scene is saved
    double seconds;                        // a hang guard for sanitizer builds on a busy machine
    void (*check)(X3D::Scene*) = nullptr;  // more about the loaded scene
    // Where the fast reader differs: its line (null: the same as the Xerces reader's, by
    // its own name), whether it loads a scene (-1: the same) and then what it keeps.
    char const* fastMessage = nullptr;
    int fastLoads = -1;
    std::vector<char const*> fastKept = {};
};

void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

// clang-format off
std::vector<Case> const cases = {
    {"EntityExpansionBomb", "invalid/entity-bomb.x3d", Make::Fixture, nullptr,
     "XercesLoader::fatalError: ", true, {"before"}, "out.x3d", 60},
    {"ExternalDtdAndSchemaOnHttp", "lenient/external-dtd-http.x3d", Make::Listened, nullptr,
     " is not a local file and is not loaded!", true, {"kept"}, "out.x3d", 60, nullptr,
     "validation needs the Xerces reader"},
    // The parser's cost per element grows with the depth: far past the skipped depth the
    // rest of the file is given up.
    {"HundredThousandDeepNesting", "deep.x3d", Make::Generated, deepNesting,
     "levels: the rest of the file is not read!", true, {"kept"}, "out.x3d", 120},
    {"UseOfAnOpenAncestor", "lenient/use-open-ancestor.x3d", Make::Fixture, nullptr,
     "warning: USE=\"outer\" inside the node it names is ignored!", true,
     {"outer", "inner", "kept"}, "out.x3d", 60},
    {"UseOfAnUnknownName", "lenient/use-unknown.x3d", Make::Fixture, nullptr,
     "cannot add a NULL node!", true, {"kept", "box"}, "out.x3d", 60},
    {"SelfInliningFile", "lenient/self-inline.x3d", Make::Fixture, nullptr,
     "self-inline.x3d includes itself and is not expanded!", true, {"kept"}, "out.x3d", 60},
    {"MutuallyInliningFiles", "lenient/mutual-inline-a.x3d", Make::Fixture, nullptr,
     "mutual-inline-a.x3d includes itself and is not expanded!", true, {"kept-a"}, "out.x3d",
     60},
    {"HugeNegativeAndOutOfRangeIndices", "lenient/bad-indices.x3d", Make::Fixture, nullptr,
     "doesn't exist!", true, {}, "out.x3d", 60},
    {"TwoHundredMegabyteAttributeOfDigits", "huge.x3d", Make::Generated, hugeAttribute,
     "'->coordinate 7 doesn't exist!", true, {"kept", "after"}, "out.x3d", 300},
    {"Int32ListWithDotsAndExponents", "lenient/mfint32-dots-exponents.x3d", Make::Fixture,
     nullptr, "doesn't exist!", true, {}, "out.x3d", 60, indicesRead},
    {"FloatsBeyondSinglePrecision", "lenient/float-overflow.x3d", Make::Fixture, nullptr,
     "", true, {"light", "kept"}, "out.x3d", 60, noNaN},
    // Xerces decodes ahead of the elements, so nothing of the file is read; the fast reader
    // stops at the bad byte.
    {"InvalidUtf8InAnAttribute", "invalid/invalid-utf8.x3d", Make::Fixture, nullptr,
     "XercesLoader::fatalError: ", false, {}, "out.x3d", 60, nullptr, nullptr, 1, {"kept"}},
    {"NulByteInAnAttribute", "invalid/nul-byte.x3d", Make::Fixture, nullptr,
     "XercesLoader::fatalError: ", true, {"kept"}, "out.x3d", 60},
    {"UnwritableOutputPath", "lenient/use-unknown.x3d", Make::Fixture, nullptr,
     "X3D::SceneSaver::saveAs : unable to open the file missing-directory/out.x3d for writing!",
     true, {"kept"}, "missing-directory/out.x3d", 60},
    {"FileThatIsADirectory", "directory.x3d", Make::Directory, nullptr,
     "XercesLoader::load: directory.x3d is not a regular file!", false, {}, "out.x3d", 60},
    {"FileThatIsAPipe", "pipe.x3d", Make::Pipe, nullptr,
     "XercesLoader::load: pipe.x3d is not a regular file!", false, {}, "out.x3d", 30},
    {"DtdThatIsAPipe", "lenient/dtd-pipe.x3d", Make::PipeDtd, nullptr,
     "warning: dtd-pipe.dtd is not a local file and is not loaded!", true, {"kept"}, "out.x3d",
     30, nullptr, "validation needs the Xerces reader"},
    {"EmptyFile", "invalid/empty.x3d", Make::Fixture, nullptr,
     "XercesLoader::fatalError: ", false, {}, "out.x3d", 60},
    // A file without a Scene is no failure of the loader: it gives NULL and no line.
    {"OnlyAnX3DElement", "invalid/only-x3d.x3d", Make::Fixture, nullptr,
     "", false, {}, "out.x3d", 60},
};
// clang-format on

bool hasNamed(X3DAbstractNode* root, std::string const& name) {
    std::vector<X3DAbstractNode*> todo{root};
    std::unordered_set<X3DAbstractNode*> seen{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (n->getName() == name) return true;
        for (X3DAbstractNode* c : n->getChildList())
            if (c && seen.insert(c).second) todo.push_back(c);
    }
    return false;
}

// Each case through the standard loader and through the fast one.
class HostileInput : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(HostileInput, EndsCleanlyWithAClearLine) {
    Case const& c = std::get<0>(GetParam());
    bool const fast = std::get<1>(GetParam());
    std::string message = c.message;
    if (fast && c.fastMessage) message = c.fastMessage;
    for (std::size_t p; fast && (p = message.find("XercesLoader::")) != std::string::npos;)
        message.replace(p, 14, "PugiLoader::");
    bool const loads = fast && c.fastLoads != -1 ? c.fastLoads == 1 : c.loads;
    std::vector<char const*> const& kept = fast && c.fastLoads != -1 ? c.fastKept : c.kept;
    Listener listener;
    // Copies and generated files go to the working directory under the file's own name.
    std::string const local = std::string(c.file).substr(std::string(c.file).rfind('/') + 1);
    std::string file = c.make == Make::Fixture ? fixtures + c.file : local;
    if (c.make == Make::Listened)
        OrvexTest::writeFile(file,
                             withPort(OrvexTest::readFile(fixtures + c.file), listener.port()));
    if (c.make == Make::Generated) OrvexTest::writeFile(file, c.generate());
    if (c.make == Make::Directory) {
        ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
    }
    std::string const pipe = c.make == Make::Pipe ? file : "dtd-pipe.dtd";
    if (c.make == Make::PipeDtd) OrvexTest::writeFile(file, OrvexTest::readFile(fixtures + c.file));
    if (c.make == Make::Pipe || c.make == Make::PipeDtd) {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    }
    PipeWatchdog watchdog(pipe, c.seconds);
    OrvexTest::clearLog();
    auto const start = std::chrono::steady_clock::now();

    std::unique_ptr<X3DLoader> owned(fast ? static_cast<X3DLoader*>(new X3D::FastLoader())
                                          : new X3D::Loader());
    X3DLoader& loader = *owned;
    X3D::Scene* scene = loader.load(file.c_str(), false);
    ASSERT_EQ(scene != nullptr, loads);
    for (char const* name : kept) {
        EXPECT_TRUE(hasNamed(scene, name)) << name;
    }
    if (c.check && scene) c.check(scene);
    if (scene) {
        // The saved file loads again and gives the same graph.
        std::string const copy = "round-trip.x3d";
        ASSERT_TRUE(X3D::SceneSaver().saveAs(scene, copy));
        X3D::Scene* again = loader.load(copy.c_str(), false);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(OrvexTest::graphDifference(scene, again), "");
        MemReleaser().release(again);
        std::remove(copy.c_str());

        X3D::InlineLoader().load(scene, true);
        X3D::BBoxUpdater().update(scene, true);
        X3D::CoordMerger().merge(scene);
        X3D::SharedCoordComputer().compute(scene);
        X3D::WorldCoordTranslator().translate(scene);
        bool const writable = std::string(c.saveTo) == "out.x3d";
        EXPECT_EQ(X3D::SceneSaver().saveAs(scene, c.saveTo), writable);
        MemReleaser().release(scene);
    }
    MemReleaser().release(loader.load(file.c_str(), true));

    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, c.seconds);
    EXPECT_FALSE(listener.connected());
    std::vector<std::string> const lines = OrvexTest::logLines();
    std::string const* found = nullptr;
    for (std::string const& l : lines)
        if (!found && !message.empty() && l.find(message) != std::string::npos) found = &l;
    if (!message.empty()) {
        EXPECT_NE(found, nullptr) << "no line holds \"" << message << "\"";
    }
    // One summary line per case: case, outcome, time, message.
    std::printf("| %s%s | %s | %.2f s | %s |\n", c.name, fast ? " (fast)" : "",
                loads ? "scene" : "null", seconds,
                found ? found->substr(0, 120).c_str() : "(none)");
    // Leave the directory as found: both readers make the same files.
    if (c.make != Make::Fixture) std::remove(file.c_str());
    if (c.make == Make::Pipe || c.make == Make::PipeDtd) std::remove(pipe.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput,
                         ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
                         [](::testing::TestParamInfo<std::tuple<Case, bool>> const& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "Fast" : "");
                         });

}  // namespace
