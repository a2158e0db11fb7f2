#include "eng/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

namespace eng::json {

namespace {

// Passes the reader's events on to the document and stops the parse at the
// first container that would go past the limit.
class DepthLimit {
public:
    DepthLimit(rapidjson::Document& doc, int maxDepth) : doc_(doc), max_(maxDepth) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        if (++depth_ <= max_) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& doc_;
    int max_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

} // namespace

Outcome parse(rapidjson::Document& doc, const char* data, size_t size, int maxDepth) {
    Outcome out;
    DepthLimit limit(doc, maxDepth);
    rapidjson::ParseResult result;
    // The document is filled through the limit; on a refusal it drops what
    // it had gathered and stays null.
    auto generate = [&](rapidjson::Document&) {
        rapidjson::MemoryStream ms(data ? data : "", data ? size : 0);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(is, limit);
        return !result.IsError();
    };
    doc.SetNull();
    doc.Populate(generate);
    if (limit.tooDeep()) {
        out.tooDeep = true;
        out.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (result.IsError()) {
        out.error = std::string("not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at " +
                    std::to_string(result.Offset());
    } else {
        out.ok = true;
    }
    return out;
}

} // namespace eng::json
