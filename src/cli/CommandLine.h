#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The command line's edge: the commands turn a refused value or a failed result of the layers
// below into one of these two, and main prints it.
// A wrong command line: the tool prints the message with the usage and exits with status 2.
class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the work itself: the message names the file and the cause; exit status 1.
class CCommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one command: positional words and "--name value" / "--flag" options. Options
// are declared up front so that a misspelt one is a usage error rather than silently ignored.
class CCommandLine {
public:
    CCommandLine(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& flagOptions);

    const std::vector<std::string>& Positional() const { return positional_; }
    // The single positional argument the command needs (a project or output path).
    const std::string& RequiredPath(const char* what) const;
    bool Has(const std::string& option) const;
    std::string Text(const std::string& option, const std::string& fallback = "") const;
    int Int(const std::string& option, int fallback, int minimum, int maximum) const;
    float Float(const std::string& option, float fallback) const;
    // "WxH" with both parts at least 1.
    bool Size(const std::string& option, int& width, int& height) const;
    // One of the given words, returned as its position in the list.
    int Choice(const std::string& option, const std::vector<std::string>& words, int fallback) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};
