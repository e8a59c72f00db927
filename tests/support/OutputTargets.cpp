#include "support/OutputTargets.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "support/TestSupport.h"

namespace OrvexTest {

namespace {

std::string const oldContent = "old";
mode_t const oldMode = 0640;

std::string folderOf(std::string const& name) { return name.substr(0, name.rfind('/')); }

std::vector<std::string> entriesOf(std::string const& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeOld(std::string const& path) {
    writeFile(path, oldContent);
    chmod(path.c_str(), oldMode);
}

mode_t modeOf(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(std::string const& path, std::string const& to) {
    char text[4096];
    ssize_t n = readlink(path.c_str(), text, sizeof text);
    return n > 0 && std::string(text, static_cast<std::size_t>(n)) == to;
}

mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

std::vector<OutputTarget> makeOutputTargets(std::string const& extension) {
    std::string const root = makeTempDir("targets" + extension);
    std::vector<OutputTarget> targets;
    auto place = [&](OutputTarget::Kind kind, char const* what, bool succeeds) {
        std::string folder = root + "/" + std::to_string(targets.size());
        mkdir(folder.c_str(), 0755);
        targets.push_back({kind, what, folder + "/out" + extension, succeeds});
        return folder;
    };
    place(OutputTarget::newFile, "a new file", true);
    writeOld(place(OutputTarget::existingFile, "an existing file", true) + "/out" + extension);
    writeOld(place(OutputTarget::fillingDisk, "a file on a disk that fills up", false) + "/out" +
             extension);
    std::string folder = place(OutputTarget::linkToFile, "a link to a file", true);
    writeOld(folder + "/real" + extension);
    symlink(("real" + extension).c_str(), targets.back().name.c_str());
    if (fileExists("/dev/full")) {
        place(OutputTarget::linkToFullDevice, "a link to /dev/full", false);
        symlink("/dev/full", targets.back().name.c_str());
    }
    place(OutputTarget::missingFolder, "a name in a missing folder", false);
    targets.back().name = folderOf(targets.back().name) + "/missing/out" + extension;
    if (geteuid() != 0) {
        folder = place(OutputTarget::readOnlyFolder, "a file in a read-only folder", false);
        writeOld(targets.back().name);
        chmod(folder.c_str(), 0555);
    }
    return targets;
}

bool writeTo(OutputTarget const& target,
             std::function<bool(std::string const& name)> const& write) {
    if (target.kind != OutputTarget::fillingDisk) return write(target.name);
    std::fflush(nullptr);  // nothing buffered is written twice
    pid_t child = fork();
    if (child == 0) {
        // Writes past the limit fail with EFBIG, as on a full disk, instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(write(target.name) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the writing process did not run to its end";
        return false;
    }
    return WEXITSTATUS(status) == 0;
}

void expectOutputTarget(OutputTarget const& target, bool written) {
    SCOPED_TRACE(target.what);
    EXPECT_EQ(written, target.succeeds);
    std::string const name = target.name;
    std::string const folder = folderOf(name);
    std::string const base = name.substr(folder.size() + 1);
    std::string const extension = base.substr(base.find('.'));
    switch (target.kind) {
        case OutputTarget::newFile:
            if (written) {
                EXPECT_EQ(modeOf(name), 0666 & ~currentUmask());
            }
            EXPECT_EQ(entriesOf(folder),
                      written ? std::vector<std::string>{base} : std::vector<std::string>{});
            break;
        case OutputTarget::existingFile:
        case OutputTarget::fillingDisk:
        case OutputTarget::readOnlyFolder:
            chmod(folder.c_str(), 0755);  // back, so that the folder can be cleaned up
            EXPECT_EQ(readFile(name) == oldContent, !written);
            EXPECT_EQ(modeOf(name), oldMode);
            EXPECT_EQ(entriesOf(folder), std::vector<std::string>{base});
            break;
        case OutputTarget::linkToFile:
            EXPECT_TRUE(isLink(name, "real" + extension));
            EXPECT_EQ(readFile(name) == oldContent, !written);
            EXPECT_EQ(modeOf(name), oldMode);
            EXPECT_EQ(entriesOf(folder), (std::vector<std::string>{base, "real" + extension}));
            break;
        case OutputTarget::linkToFullDevice:
            EXPECT_TRUE(isLink(name, "/dev/full"));
            EXPECT_EQ(entriesOf(folder), std::vector<std::string>{base});
            break;
        case OutputTarget::missingFolder:
            EXPECT_EQ(entriesOf(folderOf(folder)), std::vector<std::string>{});
            break;
    }
}

}  // namespace OrvexTest
