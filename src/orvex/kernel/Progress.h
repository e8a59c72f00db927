#ifndef ORVEX_KERNEL_PROGRESS_H
#define ORVEX_KERNEL_PROGRESS_H

#include <functional>

namespace Orvex {

/// Progress of a long computation: a number of total steps and the step reached. The
/// computation calls `setTotalSteps` once and `setProgress` per step; observers attached
/// by the application are called, with no arguments, when the total is set and once
/// every `frequency` progress calls, and read the values with the getters.
class Progress {
  public:
    using Observer = std::function<void()>;
    /// Names an attached observer; never 0.
    using ObserverId = unsigned long;

    explicit Progress(int frequency = 1);
    /// Copies the four values; observers stay with the object they were attached to.
    Progress(Progress const& other);
    Progress& operator=(Progress const& other);
    /// Detaches every observer of this object.
    ~Progress();

    int getTotalSteps() const { return totalSteps_; }
    int getProgress() const { return progress_; }
    int getFrequency() const { return frequency_; }

    /// Stores the total, restarts the notification count and notifies at once.
    void setTotalSteps(int totalSteps);
    /// Stores the step; notifies on every `frequency`-th call.
    void setProgress(int progress);

    /// Attaches an observer of the total-steps notification.
    ObserverId addTotalStepsObserver(Observer observer);
    /// Attaches an observer of the progress notification.
    ObserverId addProgressObserver(Observer observer);
    /// Detaches the observer; false if it is not attached to this object.
    bool removeObserver(ObserverId id);

  private:
    enum class Notification { totalSteps, progress };

    ObserverId attach(Notification notification, Observer observer);
    void notify(Notification notification) const;

    int totalSteps_ = 0;
    int progress_ = 0;
    int frequency_;
    int counter_ = 0;
};

}  // namespace Orvex

#endif
