// Writes the calculator's fixed texts and the worked example's entries
// (support/dialogue_texts.h) as JSON, for the browser tests and the page's
// measurements, so that they expect what the other tests expect:
//   {"heading": ..., "prompts": [...], "closingPrompt": ..., "garrisonLabel": ...,
//    "percentLabel": ..., "exampleEntries": [...]}
//   dialogue_texts_export OUTPUT.json
// or, for a shell script, the worked example's entries on one line:
//   dialogue_texts_export --example-line

#include "support/dialogue_texts.h"
#include "support/json_text.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.json | --example-line\n";
        return 2;
    }
    using namespace dialogue_texts;
    if (std::string(argv[1]) == "--example-line") {
        std::cout << exampleLine() << "\n";
        return std::cout.good() ? 0 : 1;
    }
    const std::vector<std::string> promptTexts(std::begin(prompts), std::end(prompts));
    const std::vector<std::string> entries(std::begin(exampleEntries), std::end(exampleEntries));
    std::ofstream file(argv[1], std::ios::binary);
    file << "{\"heading\": " << jsonText(heading) << ",\n \"prompts\": " << jsonTexts(promptTexts)
         << ",\n \"closingPrompt\": " << jsonText(closingPrompt)
         << ",\n \"garrisonLabel\": " << jsonText(garrisonLabel)
         << ",\n \"percentLabel\": " << jsonText(percentLabel)
         << ",\n \"exampleEntries\": " << jsonTexts(entries) << "}\n";
    return file.good() ? 0 : 1;
}
