// Script benchmarks: each bench/script/*.lua runs in a fresh process of this engine's script_run and of lua5.1,
// seven interleaved runs each, and each program's start-up (its run on an empty script) is subtracted from its
// own times. Both sides thus pay the same costs of a new process: its first touch of every page it uses, and a
// heap that starts empty. Prints both median times, their ratio (engine / lua5.1) per benchmark, both median
// counts of page faults, the geometric mean of the ratios and the worst one, and checks that both printed the same
// output, so that both did the same work. Another build's script_run given as argument runs in turn with them, so
// that a change is measured against the build before it under the same load.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 7;
constexpr const char* kEngine = SCRIPT_RUN;
constexpr const char* kReference = "/usr/bin/lua5.1";

// Times are processor time (the child's user and system time), not wall time: on a shared machine a run
// waiting for a core is not charged for the wait.
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// One timed run: seconds (negative when the script failed), the page faults it took and what it printed.
struct Run {
  double seconds = -1;
  long faults = 0;
  std::string output;
};

template <typename Number>
Number Median(std::vector<Number> numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers[numbers.size() / 2];
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary file that receives a run's standard output.
class OutputFile {
 public:
  OutputFile() : path_((std::filesystem::temp_directory_path() / "bench_script_XXXXXX").string()) {
    fd_ = mkstemp(path_.data());
  }
  ~OutputFile() {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  std::string Contents() const { return ReadFile(path_); }

 private:
  std::string path_;
  int fd_;
};

// Runs `program` on the script as a child process, start-up included (the child's own processor time).
Run RunProgram(const char* program, const std::string& script) {
  OutputFile output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output.fd(), STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(script.c_str()), nullptr};
  Run run;
  pid_t pid;
  int status = -1;
  rusage usage{};
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0) wait4(pid, &status, 0, &usage);
  double seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  posix_spawn_file_actions_destroy(&actions);
  if (status == 0) run.seconds = seconds;
  run.faults = usage.ru_minflt + usage.ru_majflt;
  run.output = output.Contents();
  return run;
}

// The runs of one program on one script; a failed run ends the series.
struct Series {
  std::vector<double> seconds;
  std::vector<long> faults;
  std::string output;
  bool failed = false;

  void Add(const Run& run) {
    if (failed) return;
    failed = run.seconds < 0;
    seconds.push_back(run.seconds);
    faults.push_back(run.faults);
    output = run.output;
  }
};

// One program on a script and on nothing, the two runs side by side.
struct Timing {
  Series script, startup;

  bool ok() const { return !script.failed && !startup.failed; }
  double Seconds() const { return std::max(Median(script.seconds) - Median(startup.seconds), 1e-6); }
  long Faults() const { return std::max(Median(script.faults) - Median(startup.faults), 0L); }
  void Add(const char* program, const std::string& path) {
    script.Add(RunProgram(program, path));
    startup.Add(RunProgram(program, "/dev/null"));
  }
};

// The programs on one script, their runs interleaved so that all see the same load of a shared machine: the
// engine, another build's engine when one is given, and lua5.1.
struct Comparison {
  Timing engine, other, reference;
};

Comparison Compare(const std::filesystem::path& path, bool withReference, const char* otherEngine) {
  Comparison result;
  for (int i = 0; i < kRuns; i++) {
    result.engine.Add(kEngine, path.string());
    if (otherEngine) result.other.Add(otherEngine, path.string());
    if (withReference) result.reference.Add(kReference, path.string());
  }
  return result;
}

std::vector<std::filesystem::path> BenchmarkScripts() {
  std::filesystem::path dir = std::filesystem::path(ALEMBRIA_SOURCE_DIR) / "bench" / "script";
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".lua") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// The geometric mean and the worst of one engine's ratios to lua5.1.
struct Ratios {
  double logsum = 0;
  int count = 0;
  double worst = 0;
  std::string worstName;

  void Add(double ratio, const std::string& name) {
    logsum += std::log(ratio);
    count++;
    if (ratio > worst) {
      worst = ratio;
      worstName = name;
    }
  }
  void Print(const char* engine) const {
    if (count == 0) return;
    std::printf("%-16s %-10s %21.2f\n", "geometric mean", engine, std::exp(logsum / count));
    std::printf("%-16s %-10s %12s %8.2f\n", "worst", engine, worstName.c_str(), worst);
  }
};

// One engine's line for a script: its time, its ratio to lua5.1 (when lua5.1 ran), its page faults.
void PrintLine(const std::string& name, const char* engineName, const Timing& engine, const Timing* reference,
               Ratios& ratios) {
  std::printf("%-16s %-10s %10.3f", name.c_str(), engineName, engine.ok() ? engine.Seconds() : -1.0);
  if (engine.ok() && reference) {
    double ratio = engine.Seconds() / reference->Seconds();
    ratios.Add(ratio, name);
    std::printf(" %10.3f %8.2f %12ld %12ld", reference->Seconds(), ratio, engine.Faults(), reference->Faults());
  } else {
    std::printf(" %10s %8s %12ld %12s", "-", "-", engine.Faults(), "-");
  }
  if (reference && engine.script.output != reference->script.output) std::printf("  (output differs from lua5.1)");
  std::printf("\n");
}

}  // namespace

// With an argument, another build's script_run runs beside this one (its lines marked "other").
int main(int argc, char** argv) {
  const char* otherEngine = argc > 1 ? argv[1] : nullptr;
  bool haveReference = access(kReference, X_OK) == 0;
  if (!haveReference) std::printf("lua5.1 not found at %s: engine times only\n", kReference);
  std::printf("%-16s %-10s %10s %10s %8s %12s %12s\n", "benchmark", "engine", "engine s", "lua5.1 s", "ratio",
              "engine flt", "lua5.1 flt");
  Ratios ours, others;
  bool failed = false;
  for (const auto& path : BenchmarkScripts()) {
    std::string name = path.stem().string();
    Comparison runs = Compare(path, haveReference, otherEngine);
    const Timing* reference = haveReference && runs.reference.ok() ? &runs.reference : nullptr;
    PrintLine(name, "this", runs.engine, reference, ours);
    if (otherEngine) PrintLine(name, "other", runs.other, reference, others);
    if (!runs.engine.ok() || (reference && runs.engine.script.output != reference->script.output)) failed = true;
  }
  ours.Print("this");
  if (otherEngine) others.Print("other");
  return failed ? 1 : 0;
}
