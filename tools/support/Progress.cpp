#include "tools/support/Progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include "orvex/x3d/io/Loader.h"

namespace OrvexTool {

namespace {

constexpr long long largeFile = 20LL * 1024 * 1024;

long long fileSize(std::string const& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

bool isTerminal() { return isatty(STDERR_FILENO) == 1; }

LoadProgress::LoadProgress(Orvex::X3DLoader& loader, std::string const& file) : loader_(loader) {
    if (!isTerminal() || fileSize(file) < largeFile) return;
    active_ = true;
    progress_.addProgressObserver([this, file] {
        std::fprintf(stderr, "\rloading %s: %d of %d MB", file.c_str(),
                     progress_.getProgress() / 1024, progress_.getTotalSteps() / 1024);
    });
    loader_.setProgress(&progress_);
}

LoadProgress::~LoadProgress() {
    loader_.setProgress(nullptr);
    if (active_) std::fprintf(stderr, "\n");
}

}  // namespace OrvexTool
