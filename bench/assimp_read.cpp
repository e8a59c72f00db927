// The peer: assimp's importer reading the same file, without post-processing.
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    Assimp::Importer importer;
    aiScene const* scene = importer.ReadFile(argv[1], 0);
    if (!scene) {
        std::fprintf(stderr, "%s: %s\n", argv[1], importer.GetErrorString());
        return 1;
    }
    unsigned vertices = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) vertices += scene->mMeshes[i]->mNumVertices;
    std::printf("meshes %u vertices %u\n", scene->mNumMeshes, vertices);
    return 0;
}
