/*
 * Parses the preload list with tinyxml2 and walks the element tree depth first from the root, so
 * pictures come out in document order. A leaf's text becomes either a picture name or a problem
 * line, and a group is walked recursively. Structural faults go into the same problem list without
 * stopping the walk.
 */
#include "tests/game/resources/PreloadList.h"

#include <tinyxml2.h>

namespace kite_test::resources {

namespace {

constexpr std::size_t kSuffixLimit = 100;

void walk(const tinyxml2::XMLElement& element, PreloadList& list) {
    for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // GetText answers only when the first child is text; such an element is treated as a leaf
        // even if elements follow the text.
        if (const char* text = child->GetText()) {
            const std::string name = text;
            const auto at = name.find(".png");
            // find returns the first ".png", which must start before index 100, and the match is
            // case-sensitive.
            if (at == std::string::npos || at >= kSuffixLimit) {
                list.problems.push_back("leaf '" + name + "' names no picture to preload");
            } else {
                list.pictures.push_back(name);
            }
        } else if (child->FirstChildElement()) {
            walk(*child, list);
        } else {
            list.problems.push_back(std::string("element <") + child->Name() + "> is empty");
        }
    }
}

}  // namespace

PreloadList readPreloadList(const std::string& xml) {
    PreloadList list;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        list.problems.push_back(std::string("does not parse: ") + doc.ErrorStr());
        return list;
    }
    const auto* root = doc.RootElement();
    if (!root) {
        list.problems.push_back("has no root element");
        return list;
    }
    // A missing attribute is reported, but the leaves are still walked.
    if (!root->FirstAttribute()) {
        list.problems.push_back("the root element has no attribute");
    }
    walk(*root, list);
    return list;
}

}  // namespace kite_test::resources
