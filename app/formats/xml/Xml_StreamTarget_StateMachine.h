#pragma once
// Turns the events into one integer state per open element, so that a format reader only says,
// per element, which state it enters, what its attributes mean and what happens at its end.
// State 0 skips the element with everything inside it.

#include "Xml_StreamTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class XML_StreamTarget_StateMachine : public XML_StreamTarget {
public:
    void BeginDocument() override;
    void StartElement(const std::string& tag) override;
    // With no open element: XML_Exception '?'.
    void Attribute(const std::string& name) override;
    void PCData(const std::string& text) override;
    // With no open element: XML_Exception '?'.
    void EndElement() override;
    // `ok` and every element ended.
    bool EndDocument(bool ok) override;

    // The character data of the current element: empty when an element started or ended since
    // the last character data. Inside OnEnd it is the element's text after its last child.
    const std::string& GetPCData() const;

protected:
    // The state of a new element below `parentState` (0 at top level); 0 skips it.
    virtual int32_t OnStart(int32_t parentState, const std::string& tag);
    // The value is in the holder.
    virtual void OnAttribute(int32_t state, const std::string& name);
    virtual void OnEnd(int32_t state, int32_t parentState);

private:
    std::string pcData_;
    std::vector<int32_t> states_;
    bool restart_ = true;
};
