// Script benchmarks: each bench/script/*.lua runs in a fresh process of this engine's script_run and of lua5.1,
// seven interleaved runs each, and each program's start-up (its run on an empty script) is subtracted from its
// own times. Both sides thus pay the same costs of a new process: its first touch of every page it uses, and a
// heap that starts empty. Prints both median times, their ratio (engine / lua5.1) per benchmark, the geometric
// mean of the ratios and the worst one, and checks that both printed the same output, so that both did the same
// work.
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

// One timed run: seconds (negative when the script failed) and what it printed.
struct Run {
  double seconds = -1;
  std::string output;
};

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
  run.output = output.Contents();
  return run;
}

// The runs of one program on one script; a failed run ends the series.
struct Series {
  std::vector<double> seconds;
  std::string output;
  bool failed = false;

  void Add(const Run& run) {
    if (failed) return;
    failed = run.seconds < 0;
    seconds.push_back(run.seconds);
    output = run.output;
  }
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

// One program on a script and on nothing, the two runs side by side.
struct Timing {
  Series script, startup;

  bool ok() const { return !script.failed && !startup.failed; }
  double Seconds() const { return std::max(script.Median() - startup.Median(), 1e-6); }
  void Add(const char* program, const std::string& path) {
    script.Add(RunProgram(program, path));
    startup.Add(RunProgram(program, "/dev/null"));
  }
};

// Both programs on one script, their runs interleaved so that both see the same load of a shared machine.
struct Comparison {
  Timing engine, reference;
};

Comparison Compare(const std::filesystem::path& path, bool withReference) {
  Comparison result;
  for (int i = 0; i < kRuns; i++) {
    result.engine.Add(kEngine, path.string());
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

}  // namespace

int main() {
  bool haveReference = access(kReference, X_OK) == 0;
  if (!haveReference) std::printf("lua5.1 not found at %s: engine times only\n", kReference);
  std::printf("%-16s %10s %10s %8s\n", "benchmark", "engine s", "lua5.1 s", "ratio");
  double logsum = 0;
  int ratios = 0;
  double worst = 0;
  std::string worstName;
  bool failed = false;
  for (const auto& path : BenchmarkScripts()) {
    std::string name = path.stem().string();
    Comparison runs = Compare(path, haveReference);
    const Timing& engine = runs.engine;
    if (!engine.ok()) failed = true;
    if (!engine.ok() || !haveReference || !runs.reference.ok()) {
      std::printf("%-16s %10.3f %10s %8s\n", name.c_str(), engine.ok() ? engine.Seconds() : -1.0, "-", "-");
      continue;
    }
    double ratio = engine.Seconds() / runs.reference.Seconds();
    logsum += std::log(ratio);
    ratios++;
    if (ratio > worst) {
      worst = ratio;
      worstName = name;
    }
    const char* note = engine.script.output == runs.reference.script.output ? "" : "  (output differs from lua5.1)";
    if (*note) failed = true;
    std::printf("%-16s %10.3f %10.3f %8.2f%s\n", name.c_str(), engine.Seconds(), runs.reference.Seconds(), ratio,
                note);
  }
  if (ratios > 0) {
    std::printf("%-16s %10s %10s %8.2f\n", "geometric mean", "", "", std::exp(logsum / ratios));
    std::printf("%-16s %21s %8.2f\n", "worst", worstName.c_str(), worst);
  }
  return failed ? 1 : 0;
}
