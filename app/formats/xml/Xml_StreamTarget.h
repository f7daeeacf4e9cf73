#pragma once
// The event interface every drawing format meets in: begin of document, start of an element,
// attributes with a typed value, character data, end of an element, end of document.
// The value of the current attribute sits in a holder that converts between text, integer and
// double on demand, each conversion computed once per value.

#include <cstdint>
#include <string>

class XML_StreamTarget {
public:
    virtual ~XML_StreamTarget() = default;

    // An attribute of the element just started; its value is in the holder.
    virtual void Attribute(const std::string& name);
    virtual void BeginDocument();
    virtual void StartElement(const std::string& tag);
    virtual void PCData(const std::string& text);
    virtual void EndElement();
    virtual bool EndDocument(bool ok);

    // Put the value into the holder and send Attribute(name). Every sender of events uses these.
    void AttributeString(const std::string& name, const std::string& text);
    void AttributeInt(const std::string& name, int32_t value);
    void AttributeDouble(const std::string& name, double value);

    // Text unchanged; an integer as "%d"; a double as "%f"; no value gives "".
    const std::string& GetValueText() const;
    // Integer unchanged; a double truncated toward zero; a text read as "%d" (leading blanks,
    // sign, digits, the rest ignored). `fallback` when nothing can be read.
    int32_t GetValueInt(int32_t fallback) const;
    // Double unchanged; an integer converted; a text read as "%lf". `fallback` when nothing can
    // be read.
    double GetValueDouble(double fallback) const;

private:
    enum : uint8_t {
        kNone = 0,
        kText = 1,
        kInt = 2,
        kDouble = 3,
        kKindMask = 3,
        kHasText = 4,
        kHasInt = 8,
        kHasDouble = 16,
    };

    mutable uint8_t valueFlags_ = kNone;
    mutable std::string valueText_;
    mutable int32_t valueInt_ = 0;
    mutable double valueDouble_ = 0;
};
