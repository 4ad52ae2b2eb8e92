// Fuzzes the XML scanner with arbitrary bytes. Checks that every step hands
// out texts inside the scanner's buffer, that each step moves on (the number
// of elements is bounded by the size of the input), that the depth stays
// within the limit, and that the reader cursor's skipping ends.
#include "FuzzSupport.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    auto parser = std::make_shared<CXMLSaxParser>();
    if (!parser->OpenMemory(data, size, "fuzz.xml"))
    {
        // Refused only when empty or holding a NUL byte.
        Check(size == 0 || std::memchr(data, 0, size) != nullptr);
        return 0;
    }
    SXMLSaxElement element;
    size_t steps = 0;
    while (parser->NextElement(element))
    {
        Check(++steps <= size + 1);
        Check(parser->GetDepth() >= 0 && parser->GetDepth() <= XMLMaxDepth);
        switch (element.kind)
        {
        case SXMLSaxElement::KindStart:
            Check(element.name != nullptr && parser->Contains(element.name) && *element.name != '\0');
            Check(element.value == nullptr);
            for (size_t i = 0; i < element.attributes.size(); ++i)
            {
                const auto& attribute = element.attributes[i];
                Check(parser->Contains(attribute.first) && parser->Contains(attribute.second));
                Check(element.attributes.Find(attribute.first) == attribute.second);
                if (i > 0)
                {
                    const auto* a = reinterpret_cast<const unsigned char*>(element.attributes[i - 1].first);
                    const auto* b = reinterpret_cast<const unsigned char*>(attribute.first);
                    while (*a != 0 && *a == *b)
                        ++a, ++b;
                    Check(*a < *b); // strictly ordered: one entry per name
                }
            }
            break;
        case SXMLSaxElement::KindEnd:
            Check(element.name == nullptr || parser->Contains(element.name));
            break;
        case SXMLSaxElement::KindText:
            Check(element.value != nullptr && parser->Contains(element.value));
            break;
        default:
            Check(false);
        }
    }
    // A further step after the end (or an error) hands out nothing.
    Check(!parser->NextElement(element));

    // The reader cursor over a fresh scanner: skipping to a name that is
    // never there ends with the document.
    auto again = std::make_shared<CXMLSaxParser>();
    Check(again->OpenMemory(data, size, "fuzz.xml"));
    CXMLSaxReader reader;
    Check(reader.Attach(again));
    Check(!reader.SkipTo(SXMLSaxElement::KindStart, "\x01never", false));
    Check(reader.IsEnded());
    return 0;
}
