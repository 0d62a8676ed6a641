// A fresh game directory for one test: created under the temporary
// directory, made the current directory, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/record_layout.h"

class GameDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/turfdata-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // The directory is left before it is removed. An empty previous_ means SetUp() stopped
        // before changing directory, so there is nowhere to return to.
        if (!previous_.empty()) (void)::chdir(previous_.c_str());
        // With an error code the removal does not throw, so a leftover file cannot abort the test
        // run.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void writeFile(const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static std::string readFile(const std::string& name) {
        // A missing file reads as empty; use exists() to tell the two apart.
        std::string bytes;
        FILE* f = std::fopen(name.c_str(), "rb");
        if (!f) return bytes;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        std::fclose(f);
        return bytes;
    }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    std::string dir_, previous_;
};
