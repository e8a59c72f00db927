// Every corpus file that loads, written as .glb and .gltf, passes the Khronos glTF validator
// without an error, and the validator counts the triangles written.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex;
using namespace Orvex::X3D;

bool keepImage(tinygltf::Image*, int, std::string*, std::string*, int, int, unsigned char const*,
               int, void*) {
    return true;
}

// The triangles the file's scene draws, each use of a mesh counted.
std::size_t trianglesOf(tinygltf::Model const& m, int node) {
    tinygltf::Node const& n = m.nodes.at(static_cast<std::size_t>(node));
    std::size_t count = 0;
    if (n.mesh >= 0)
        for (tinygltf::Primitive const& p :
             m.meshes.at(static_cast<std::size_t>(n.mesh)).primitives)
            if (p.mode == TINYGLTF_MODE_TRIANGLES)
                count += m.accessors.at(static_cast<std::size_t>(p.indices)).count / 3;
    for (int c : n.children) count += trianglesOf(m, c);
    return count;
}

std::string quoted(std::string const& s) { return "'" + s + "'"; }

TEST(GLTFValidator, CorpusFilesHaveNoErrors) {
    ORVEX_REQUIRE_CORPUS();
    std::string const node = ORVEX_NODE;
    std::string const validator = ORVEX_GLTF_VALIDATOR_DIR;
    // CI installs both (scripts/install-deps.sh): a missing one is a failure, not a skip.
    ASSERT_FALSE(node.empty()) << "no node program (scripts/install-deps.sh installs nodejs)";
    ASSERT_TRUE(OrvexTest::fileExists(validator + "/package.json"))
        << "no gltf-validator in " << validator << " (scripts/install-deps.sh installs it)";
    std::string const dir = OrvexTest::makeTempDir("gltf-corpus");
    std::vector<std::string> outputs;
    // The triangles of each file's meshes, each mesh once, as tinygltf reads them.
    std::map<std::string, std::size_t> meshTriangles;
    std::size_t loaded = 0;
    for (std::string const& file : OrvexTest::corpusFiles()) {
        std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + file;
        Loader loader;
        loader.setProfile(Profile::full());
        Scene* scene = loader.load(path.c_str(), false);
        if (!scene) continue;
        ++loaded;
        SceneMeshes meshes;
        EXPECT_TRUE(extractSceneMeshes(scene, meshes));
        std::string const stem = OrvexTest::corpusTestName(file);
        // Each .gltf in a folder of its own: its images are copied beside it.
        std::string const own = OrvexTest::makeTempDir(dir + "/" + stem);
        for (std::string const& out : {dir + "/" + stem + ".glb", own + "/" + stem + ".gltf"}) {
            ASSERT_TRUE(GLTFExporter().write(scene, out)) << out;
            outputs.push_back(out);
            tinygltf::Model m;
            tinygltf::TinyGLTF gltf;
            gltf.SetImageLoader(keepImage, nullptr);
            std::string err, warn;
            bool const ok = out.back() == 'b' ? gltf.LoadBinaryFromFile(&m, &err, &warn, out)
                                              : gltf.LoadASCIIFromFile(&m, &err, &warn, out);
            ASSERT_TRUE(ok) << out << ": " << err;
            std::size_t triangles = 0;
            for (tinygltf::Scene const& s : m.scenes)
                for (int root : s.nodes) triangles += trianglesOf(m, root);
            EXPECT_EQ(triangles, meshes.triangleCount()) << out;
            std::size_t& once = meshTriangles[out];
            for (tinygltf::Mesh const& mesh : m.meshes)
                for (tinygltf::Primitive const& p : mesh.primitives)
                    if (p.mode == TINYGLTF_MODE_TRIANGLES)
                        once += m.accessors.at(static_cast<std::size_t>(p.indices)).count / 3;
        }
        OrvexTest::release(scene);
    }
    ASSERT_GT(loaded, 0u);
    // One node process for every file.
    std::string command =
        quoted(node) + " " + quoted(ORVEX_GLTF_VALIDATE_SCRIPT) + " " + quoted(validator);
    for (std::string const& out : outputs) command += " " + quoted(out);
    std::istringstream lines(OrvexTest::commandOutput(command + " 2>&1"));
    std::size_t reports = 0;
    std::map<std::string, int> warnings;
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json report;
        try {
            report = nlohmann::json::parse(line);
        } catch (nlohmann::json::exception const&) {
            ADD_FAILURE() << "not a report: " << line;
            continue;
        }
        ++reports;
        EXPECT_EQ(report["errors"].get<int>(), 0) << report.dump(2);
        // A second, independent reader sees the triangles that were written.
        EXPECT_EQ(report["triangles"].get<long long>(),
                  static_cast<long long>(meshTriangles[report["file"].get<std::string>()]))
            << report["file"];
        for (auto const& m : report["messages"])
            if (m["severity"] != "error")
                ++warnings[m["severity"].get<std::string>() + " " + m["code"].get<std::string>()];
    }
    EXPECT_EQ(reports, outputs.size());
    for (auto const& [code, count] : warnings)
        std::cout << "validator " << code << ": " << count << "\n";
}

}  // namespace
