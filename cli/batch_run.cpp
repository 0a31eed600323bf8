#include "cli/batch_run.h"

#include "cli/dump_output.h"
#include "platform/thread_descriptors.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tagskop {
namespace {

// A run of consecutive items, handed to one worker at once so that the
// workers and the writer meet once for many small files: their names, and
// once the worker is done with them, what they wrote and came to.
struct Slot {
    std::vector<RunItem> items;
    int firstIndex = 0; // of the first file among them
    bool done = false;  // under the pool's lock
    CapturedOutput capture;
    std::vector<FileResult> results;            // of the files, in order
    std::exception_ptr error;                   // what a view threw, thrown again where the slot's turn comes
    std::chrono::steady_clock::duration busy{}; // the worker's time on the slot
};

// A slot takes as many files as make, by the files so far, about
// kSlotOutputBytes of output, so that the files held wait in a bounded room,
// and about kSlotTime of work, so that the last slots of a run of costly
// files (decoding) leave no worker idle for long; from 1 to kMostFilesPerSlot.
constexpr std::size_t kSlotOutputBytes = 64 * 1024;
constexpr std::chrono::steady_clock::duration kSlotTime = std::chrono::milliseconds(2);
constexpr std::size_t kMostFilesPerSlot = 64;

// Tallies what the written slots took, to size the next ones.
class SlotPace {
public:
    void Add(const Slot& slot, std::uint64_t files)
    {
        for (const CapturedOutput::Piece& piece : slot.capture.pieces)
            bytes_ += piece.text.size();
        busy_ += slot.busy;
        files_ += files;
    }

    std::size_t FilesPerSlot() const
    {
        if (files_ == 0)
            return 1;
        const std::uint64_t byBytes = kSlotOutputBytes * files_ / (bytes_ + 1);
        const std::uint64_t byTime =
            static_cast<std::uint64_t>(kSlotTime.count()) * files_ / (static_cast<std::uint64_t>(busy_.count()) + 1);
        return std::clamp<std::uint64_t>(std::min(byBytes, byTime), 1, kMostFilesPerSlot);
    }

    // Whether another slot of perSlot files may be handed out beside the
    // slots and files held (handed out or waiting to be written): 4 slots a
    // worker, and up to 16 where their output is about that of 4 slots of
    // kSlotOutputBytes, so that a slow file at the head leaves the other
    // workers room to go on.
    bool MayHoldMore(std::size_t slotsHeld, std::size_t filesHeld, std::size_t perSlot, unsigned jobs) const
    {
        if (slotsHeld < std::size_t{4} * jobs)
            return true;
        if (slotsHeld >= std::size_t{16} * jobs || files_ == 0)
            return false;
        return (filesHeld + perSlot) * (bytes_ / files_ + 1) <= std::size_t{4} * jobs * kSlotOutputBytes;
    }

private:
    std::uint64_t bytes_ = 0, files_ = 0;
    std::chrono::steady_clock::duration busy_{};
};

// Workers that take the slots handed to them in order, each with a view of
// its own writing to a capture.
class WorkerPool {
public:
    WorkerPool(const ViewSettings& settings, bool headed, unsigned count) : settings_(settings), headed_(headed)
    {
        workers_.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            workers_.emplace_back([this] { Work(); });
    }

    ~WorkerPool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(Slot& slot)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(&slot);
        }
        work_.notify_one();
    }

    void AwaitDone(const Slot& slot)
    {
        std::unique_lock lock(mutex_);
        awaited_ = &slot;
        done_.wait(lock, [&] { return slot.done; });
        awaited_ = nullptr;
    }

private:
    void Work()
    {
        // Each worker opens and closes a file for each of its files; where
        // the system keeps the table shared, the worker works as well.
        static_cast<void>(UseOwnDescriptorTable());
        CapturedOutput capture;
        DumpOutput out(capture);
        const std::unique_ptr<FileView> view = MakeFileView(settings_, out, headed_);
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                slot = queue_.front();
                queue_.pop_front();
            }
            const auto start = std::chrono::steady_clock::now();
            try {
                int index = slot->firstIndex;
                for (const RunItem& item : slot->items) {
                    if (item.message.empty())
                        slot->results.push_back(view->Run(item.name, index++));
                    else
                        out.Message(item.message);
                }
            } catch (...) {
                slot->error = std::current_exception();
            }
            out.Flush();
            slot->busy = std::chrono::steady_clock::now() - start;
            slot->capture.pieces.swap(capture.pieces);
            capture.pieces.clear();
            bool awaited = false;
            {
                const std::lock_guard lock(mutex_);
                slot->done = true;
                awaited = awaited_ == slot;
            }
            if (awaited) // the writer waits for this slot alone
                done_.notify_one();
        }
    }

    const ViewSettings& settings_;
    bool headed_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Slot*> queue_;
    const Slot* awaited_ = nullptr; // the slot the writer waits for
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Whether an item counts as a file where the run learns if it has more than
// one: the table counts every entry of a list, empty names too, as it always
// did; the structure views count the names.
bool CountsAsFile(DumpView view, const RunItem& item)
{
    return view == DumpView::Table || item.message.empty();
}

// The items of a run after the lookahead that decides its heading.
class AheadSource {
public:
    explicit AheadSource(ItemSource& source) : source_(source) {}

    // Reads up to the second file; the structure views write a message met
    // on the way at once, before any file's output. Returns whether the run
    // has more than one file.
    bool LookAhead(DumpView view, DumpOutput& out, RunObserver& observer, bool& allGood)
    {
        std::size_t files = 0;
        RunItem item;
        while (files < 2 && (more_ = source_.Next(item))) {
            if (CountsAsFile(view, item)) {
                held_.push_back(std::move(item));
                ++files;
            } else {
                out.Message(item.message);
                observer.Written(nullptr);
                allGood = false;
            }
        }
        return files > 1;
    }

    bool Next(RunItem& item)
    {
        if (!held_.empty()) {
            item = std::move(held_.front());
            held_.pop_front();
            return true;
        }
        more_ = more_ && source_.Next(item);
        return more_;
    }

private:
    ItemSource& source_;
    std::deque<RunItem> held_;
    bool more_ = true;
};

bool RunHere(const ViewSettings& settings, AheadSource& source, bool headed, DumpOutput& out, RunObserver& observer)
{
    const std::unique_ptr<FileView> view = MakeFileView(settings, out, headed);
    bool allGood = true;
    int index = 0;
    RunItem item;
    while (source.Next(item)) {
        if (!item.message.empty()) {
            out.Message(item.message);
            observer.Written(nullptr);
            allGood = false;
            continue;
        }
        const FileResult result = view->Run(item.name, index++);
        allGood = result.good && allGood;
        observer.Written(&result);
    }
    observer.Counted(static_cast<std::uint64_t>(index));
    return allGood;
}

bool RunOnWorkers(const ViewSettings& settings, AheadSource& source, bool headed, unsigned jobs, DumpOutput& out,
                  RunObserver& observer)
{
    // The slots outlive the pool, whose end waits for the workers: a slot
    // is never freed under a worker, whatever ends the run.
    std::deque<std::unique_ptr<Slot>> window;
    WorkerPool pool(settings, headed, jobs);
    std::size_t filesHeld = 0;
    bool taking = true;
    bool allGood = true;
    int index = 0;
    SlotPace pace;
    for (;;) {
        const std::size_t perSlot = pace.FilesPerSlot();
        while (taking && pace.MayHoldMore(window.size(), filesHeld, perSlot, jobs)) {
            auto slot = std::make_unique<Slot>();
            slot->firstIndex = index;
            RunItem item;
            while (slot->items.size() < perSlot && (taking = source.Next(item))) {
                index += item.message.empty() ? 1 : 0;
                slot->items.push_back(std::move(item));
            }
            if (!taking)
                observer.Counted(static_cast<std::uint64_t>(index));
            if (slot->items.empty())
                break;
            filesHeld += slot->items.size();
            pool.Submit(*slot);
            window.push_back(std::move(slot));
        }
        if (window.empty())
            return allGood;
        Slot& head = *window.front();
        pool.AwaitDone(head);
        out.Replay(head.capture);
        if (head.error)
            std::rethrow_exception(head.error);
        std::size_t file = 0;
        for (const RunItem& item : head.items) {
            if (!item.message.empty()) {
                observer.Written(nullptr);
                allGood = false;
                continue;
            }
            const FileResult& result = head.results[file++];
            allGood = result.good && allGood;
            observer.Written(&result);
        }
        pace.Add(head, file);
        filesHeld -= head.items.size();
        window.pop_front();
    }
}

} // namespace

bool RunBatch(const ViewSettings& settings, ItemSource& source, unsigned jobs, DumpOutput& out, RunObserver& observer)
{
    AheadSource ahead(source);
    bool allGood = true;
    const bool headed = ahead.LookAhead(settings.view, out, observer, allGood);
    if (jobs <= 1)
        return RunHere(settings, ahead, headed, out, observer) && allGood;
    return RunOnWorkers(settings, ahead, headed, jobs, out, observer) && allGood;
}

} // namespace tagskop
