// Runs the built interpreter on a program in a temporary folder made for the
// test, with fixture files, and gives back what it wrote and left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stream_test {

struct Outcome {
    std::string out, err;
    int rc = -1;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for each test, removed afterwards.
class StreamProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/tolmar-streams-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const { write_file(path(name), bytes); }
    std::string get(const std::string& name) const { return read_file(path(name)); }

    // Runs the program in the folder. `input` is standard input (a file);
    // `shell_input`, when given, is a shell command whose output is piped
    // to the interpreter instead; `opts` are switches before the program.
    // `pipe_out` sends standard output through a pipe.
    Outcome run(const std::string& program, const std::string& input = "", const std::string& opts = "",
                const std::string& shell_input = "", bool pipe_out = false) const {
        write_file(path("prog.rexx"), program);
        write_file(path("stdin.txt"), input);
        std::string rexx = std::string(TOLMAR_BUILD_DIR) + "/rexx";
        std::string cmd = "cd '" + dir_ + "' && ";
        if (!shell_input.empty()) cmd += shell_input + " | ";
        cmd += "timeout 20 '" + rexx + "' " + opts + " prog.rexx";
        if (shell_input.empty()) cmd += " <stdin.txt";
        cmd += pipe_out ? " 2>stderr.txt | cat >stdout.txt" : " >stdout.txt 2>stderr.txt";
        int status = std::system(cmd.c_str());
        Outcome o;
        o.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = get("stdout.txt");
        o.err = get("stderr.txt");
        return o;
    }

    std::string dir_;
};

}  // namespace stream_test
