/*
 * Keeps the playing sound streams and services them on a background thread. The thread wakes when
 * a pass is due, takes the manager lock and calls each active stream's Service; streams that are
 * done move from active_ to finished_, and NotifyStreams destroys those. A separate stopLock_ with
 * a condition variable carries the stop request, so the destructor can wake the thread and join it
 * before emptying the lists and releasing the device. The manager registers itself in the shared
 * sound state when made. A stream's volume is the master volume times its group's own.
 */
#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/base/log.h"
#include "engine/sound/ogg_source.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_state.h"
#include "engine/sound/sound_stream.h"
#include "platform/clock/clock.h"

namespace {

// ServiceStreams skips a pass until more than this many ms have passed since the last.
constexpr uint32_t kServicePeriodMs = 500;

// Moves the first entry holding stream out of list and answers it, so the caller decides when that
// reference drops; null when stream is not listed.
template <typename List>
std::shared_ptr<TSoundStream> TakeFirst(List& list, TSoundStream* stream) {
    auto found = std::find_if(list.begin(), list.end(),
                              [stream](const auto& entry) { return entry.get() == stream; });
    if (found == list.end())
        return nullptr;
    std::shared_ptr<TSoundStream> taken = std::move(*found);
    list.erase(found);
    return taken;
}

// Empties list; the streams are destroyed after they have left it.
void DestroyStreams(std::vector<std::shared_ptr<TSoundStream>>& list) {
    // Swapping first leaves list empty before any stream destructor runs, so code those
    // destructors reach sees an empty list.
    std::vector<std::shared_ptr<TSoundStream>> leaving;
    leaving.swap(list);
}

}  // namespace

void LogSoundError(uint32_t result, const char* source, int line) {
    LogPrintf("DX Error: %s (0x%x), File %s, Line %d", "", result, source, line);
}

TSoundManager::TSoundManager() {
    // The destructor clears this registration only if it still names this manager.
    GetSoundState().manager = this;
}

TSoundManager::~TSoundManager() {
    Lock();
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        stop_ = true;
    }
    Unlock();
    // Ends the thread's wait at once; join then waits for any pass under way to finish.
    stopped_.notify_all();
    if (thread_.joinable())
        thread_.join();
    shuttingDown_ = true;
    Lock();
    // Streams die outside the lists: their end notifications may come back to the manager.
    DestroyStreams(finished_);
    DestroyStreams(active_);
    Unlock();
    device_.reset();
    TSoundManager* self = this;
    // A newer manager's registration is left alone.
    GetSoundState().manager.compare_exchange_strong(self, nullptr);
}

TSoundManager* TSoundManager::Get() {
    return GetSoundState().manager;
}

bool TSoundManager::Init() {
    // After a failed device open a later call tries the device again; the running thread is kept.
    if (ready_)
        return true;
    if (!thread_.joinable())
        thread_ = std::thread(&TSoundManager::ServiceThread, this);
    TSoundLock lock(this);
    // Restarting the clock puts the first service pass a full period after Init.
    serviceClock_.Reset();
    serviceClock_.Start();
    uint32_t result = platform::kAudioOk;
    device_ = platform::OpenAudioDevice(&result);
    if (device_ == nullptr) {
        LogSoundError(result, "soundmanager", __LINE__);
        return false;
    }
    ready_ = true;
    return true;
}

void TSoundManager::ServiceThread() {
    // stopLock_ is released before the manager lock is taken, because the destructor takes the two
    // in the opposite order.
    std::unique_lock<std::mutex> hold(stopLock_);
    while (!stop_) {
        hold.unlock();
        Lock();
        // Checked again under the manager lock, as the destructor may have set it meanwhile.
        if (!stop_)
            ServiceStreams(true);
        uint32_t waitMs = platform::RealWaitMs(MsUntilService());
        Unlock();
        hold.lock();
        // The predicate ends the wait once stop_ is set, even when the notify came before the wait
        // began.
        stopped_.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return stop_.load(); });
    }
}

// A pass services once more than kServicePeriodMs have passed since the last.
uint32_t TSoundManager::MsUntilService() const {
    uint32_t since = serviceClock_.GetTime();
    // With 200 ms passed the wait is 301; from 501 on it is 0, so the next pass runs at once.
    return since > kServicePeriodMs ? 0 : kServicePeriodMs + 1 - since;
}

void TSoundManager::Lock() const {
    mutex_.lock();
    ++lockDepth_;
}

void TSoundManager::Unlock() const {
    --lockDepth_;
    mutex_.unlock();
}

void TSoundManager::AddStream(const std::shared_ptr<TSoundStream>& stream) {
    TSoundLock lock(this);
    active_.push_back(stream);
}

void TSoundManager::RemoveStream(TSoundStream* stream) {
    TSoundLock lock(this);
    // Both references leave the lists before the stream can die.
    std::shared_ptr<TSoundStream> active = TakeFirst(active_, stream);
    // Both taken references are released as the method returns, while the lock is still held.
    std::shared_ptr<TSoundStream> finished = TakeFirst(finished_, stream);
}

void TSoundManager::RetireStream(TSoundStream* stream) {
    // Takes no lock of its own; ServiceStreams calls it under its lock.
    std::shared_ptr<TSoundStream> taken = TakeFirst(active_, stream);
    if (taken)
        finished_.push_back(std::move(taken));
}

void TSoundManager::ServiceStreams(bool retire) {
    TSoundLock lock(this);
    if (serviceClock_.GetTime() <= kServicePeriodMs)
        return;
    bool restart = true;
    // Removing a stream shifts the indices, so the scan starts over from the first stream after
    // each removal, servicing earlier streams again and resetting the clock.
    while (restart) {
        restart = false;
        serviceClock_.Reset();
        serviceClock_.Start();
        for (size_t i = 0; i < active_.size(); ++i) {
            TSoundStream* stream = active_[i].get();
            // A false answer from Service means the stream is done.
            if (stream->Service(false))
                continue;
            // Retiring keeps the stream in finished_ until NotifyStreams; otherwise it is dropped
            // at once.
            if (retire)
                RetireStream(stream);
            else
                RemoveStream(stream);
            restart = true;
            break;
        }
    }
}

void TSoundManager::NotifyStreams() {
    TSoundLock lock(this);
    DestroyStreams(finished_);
}

void TSoundManager::EnableSound(bool on) {
    TSoundLock lock(this);
    soundEnabled_ = on;
    // Indexing, not iterators: applying volumes never changes the list, but stays safe if it did.
    for (size_t i = 0; i < active_.size(); ++i) {
        active_[i]->Suspend(!on);
        if (on)
            ApplyVolumes();
    }
}

float TSoundManager::GetVolume(int group) const {
    TSoundLock lock(this);
    auto found = groups_.find(group);
    // A master of 0.8 with a group at 0.5 gives 0.4; a group never set gets the master alone.
    return found == groups_.end() ? master_ : master_ * found->second;
}

void TSoundManager::SetVolume(float master) {
    TSoundLock lock(this);
    master_ = master;
    ApplyVolumes();
}

void TSoundManager::SetGroupVolume(int group, float volume) {
    TSoundLock lock(this);
    groups_[group] = volume;
    ApplyVolumes();
}

void TSoundManager::ApplyVolumes() {
    TSoundLock lock(this);
    for (size_t i = 0; i < active_.size(); ++i)
        ApplyStreamVolume(*active_[i]);
}

// The volume is first set slightly off and then to its value, so the device always sees a change.
void TSoundManager::ApplyStreamVolume(TSoundStream& stream) {
    float volume = GetVolume(stream.GetGroup());
    // A volume of 0.3 is first set as 0.35, a volume of 0.7 as 0.65.
    stream.SetVolume(volume < 0.5f ? volume + 0.05f : volume - 0.05f);
    stream.SetVolume(volume);
}

size_t TSoundManager::ActiveStreamCount() const {
    TSoundLock lock(this);
    return active_.size();
}

size_t TSoundManager::FinishedStreamCount() const {
    TSoundLock lock(this);
    return finished_.size();
}

TSoundLock::TSoundLock(const TSoundManager* manager) : manager_(manager) {
    // A null manager makes the guard do nothing.
    if (manager_ != nullptr)
        manager_->Lock();
}

TSoundLock::~TSoundLock() {
    if (manager_ != nullptr)
        manager_->Unlock();
}

void InstallSoundServices() {
    SoundServices services;
    // Each manager made here registers itself as the one Get answers.
    services.createManager = []() -> std::unique_ptr<ISoundManager> { return std::make_unique<TSoundManager>(); };
    services.registerOggDataSource = &RegisterOggSourceBuilder;
    SetSoundServices(services);
    RegisterSoundAssetKinds();
}
