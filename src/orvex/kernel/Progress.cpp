#include "orvex/kernel/Progress.h"

#include <map>
#include <mutex>
#include <vector>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {

namespace {

struct ObserverEntry {
    Progress::ObserverId id;
    int notification;
    Progress::Observer observer;
};

using ObserverRegistry = std::map<Progress const*, std::vector<ObserverEntry>>;

// Never destroyed, so a Progress that outlives static destruction can still detach.
ObserverRegistry& observerRegistry() {
    static ObserverRegistry* registry = new ObserverRegistry();
    return *registry;
}

Progress::ObserverId nextObserverId = 0;

// Guards the registry and the id counter: progress objects live on any thread. Observers
// are called without it, so that they may attach and detach.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

using RegistryGuard = std::lock_guard<std::mutex>;

}  // namespace

Progress::Progress(int frequency) : frequency_(frequency) {}

Progress::Progress(Progress const& other)
    : totalSteps_(other.totalSteps_),
      progress_(other.progress_),
      frequency_(other.frequency_),
      counter_(other.counter_) {}

Progress& Progress::operator=(Progress const& other) {
    totalSteps_ = other.totalSteps_;
    progress_ = other.progress_;
    frequency_ = other.frequency_;
    counter_ = other.counter_;
    return *this;
}

Progress::~Progress() {
    RegistryGuard hold(registryMutex());
    observerRegistry().erase(this);
}

void Progress::setTotalSteps(int totalSteps) {
    totalSteps_ = totalSteps;
    counter_ = 0;
    notify(Notification::totalSteps);
}

void Progress::setProgress(int progress) {
    progress_ = progress;
    // A frequency below 1 never notifies; not counting then keeps the counter bounded.
    if (frequency_ < 1) return;
    if (++counter_ < frequency_) return;
    counter_ = 0;
    notify(Notification::progress);
}

Progress::ObserverId Progress::addTotalStepsObserver(Observer observer) {
    return attach(Notification::totalSteps, std::move(observer));
}

Progress::ObserverId Progress::addProgressObserver(Observer observer) {
    return attach(Notification::progress, std::move(observer));
}

Progress::ObserverId Progress::attach(Notification notification, Observer observer) {
    if (!observer) return 0;
    RegistryGuard hold(registryMutex());
    ObserverId const id = ++nextObserverId;
    observerRegistry()[this].push_back(
        ObserverEntry{id, static_cast<int>(notification), std::move(observer)});
    return id;
}

bool Progress::removeObserver(ObserverId id) {
    RegistryGuard hold(registryMutex());
    ObserverRegistry& registry = observerRegistry();
    auto it = registry.find(this);
    if (it == registry.end()) return false;
    std::vector<ObserverEntry>& entries = it->second;
    for (auto e = entries.begin(); e != entries.end(); ++e) {
        if (e->id != id) continue;
        entries.erase(e);
        if (entries.empty()) registry.erase(it);
        return true;
    }
    return false;
}

void Progress::notify(Notification notification) const {
    ObserverRegistry& registry = observerRegistry();
    std::vector<ObserverId> ids;
    {
        RegistryGuard hold(registryMutex());
        auto it = registry.find(this);
        if (it == registry.end()) return;
        for (ObserverEntry const& entry : it->second) {
            if (entry.notification == static_cast<int>(notification)) ids.push_back(entry.id);
        }
    }
    // Observers may attach or detach observers while they run: look each one up again,
    // and call a copy, which survives its own detaching.
    for (ObserverId id : ids) {
        Observer observer;
        {
            RegistryGuard hold(registryMutex());
            auto current = registry.find(this);
            if (current == registry.end()) return;
            for (ObserverEntry const& entry : current->second) {
                if (entry.id == id) observer = entry.observer;
            }
        }
        if (!observer) continue;
        try {
            observer();
        } catch (...) {
            LogLine() << "warning : Progress::notify : an observer threw an exception";
        }
    }
}

}  // namespace Orvex
