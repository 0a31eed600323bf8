#include "cli/batch_run.h"

#include "cli/dump_output.h"

#include <algorithm>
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
    std::vector<FileResult> results; // of the files, in order
    std::exception_ptr error;        // what a view threw, thrown again where the slot's turn comes
};

// The output that a slot's files are to make in all, about, so that the
// files held wait in a bounded room: a slot takes as many files as make it
// by the output of the files so far, from 1 to kMostFilesPerSlot.
constexpr std::size_t kSlotOutputBytes = 64 * 1024;
constexpr std::size_t kMostFilesPerSlot = 64;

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
        done_.wait(lock, [&] { return slot.done; });
    }

private:
    void Work()
    {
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
            slot->capture.pieces.swap(capture.pieces);
            capture.pieces.clear();
            {
                const std::lock_guard lock(mutex_);
                slot->done = true;
            }
            done_.notify_one(); // the writer alone waits for it
        }
    }

    const ViewSettings& settings_;
    bool headed_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Slot*> queue_;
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
    const std::size_t held = std::size_t{4} * jobs;
    bool taking = true;
    bool allGood = true;
    int index = 0;
    std::uint64_t bytesWritten = 0, filesWritten = 0;
    for (;;) {
        const std::size_t perSlot = std::clamp<std::uint64_t>(
            filesWritten == 0 ? 1 : kSlotOutputBytes * filesWritten / (bytesWritten + 1), 1, kMostFilesPerSlot);
        while (taking && window.size() < held) {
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
        for (const CapturedOutput::Piece& piece : head.capture.pieces)
            bytesWritten += piece.text.size();
        filesWritten += file;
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
