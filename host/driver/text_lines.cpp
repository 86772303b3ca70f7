#include "driver/text_lines.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "nls/conversion.h"
#include "nls/encodings.h"

namespace zrhost {
namespace {

std::string normalized(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<int32_t> encodingByName(const std::string& name) {
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int32_t cei = std::stoi(name);
        if (findEncoding(cei)) return cei;
        return std::nullopt;
    }
    std::string wanted = normalized(name);
    for (const Encoding& e : encodings())
        if (normalized(e.converter) == wanted) return e.cei;
    if (wanted == "latin1") return 29;
    if (wanted == "utf16") return 25;
    return std::nullopt;
}

bool readInputs(const std::vector<std::string>& files, std::string& data, std::string& error) {
    if (files.empty()) {
        data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file;
            return false;
        }
        std::ostringstream content;
        content << in.rdbuf();
        data += content.str();
    }
    return true;
}

std::vector<std::string> splitLines(const std::string& data, int32_t cei) {
    std::string newline = encode(cei, u"\n");
    const Encoding* encoding = findEncoding(cei);
    size_t step = encoding ? static_cast<size_t>(encoding->unitWidth()) : 1;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = 0; newline.size() && at + newline.size() <= data.size(); at += step) {
        if (data.compare(at, newline.size(), newline) == 0) {
            lines.push_back(data.substr(start, at - start));
            start = at + newline.size();
            at = start - step;
        }
    }
    if (start < data.size()) lines.push_back(data.substr(start));
    return lines;
}

}  // namespace zrhost
