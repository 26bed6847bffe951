/*
 * Checks the events that carry a bool, a configuration, an optional error or a value of any type.
 * A listener is used up by one firing, so the tests add it again before each Invoke that should
 * reach it. The listeners write into local variables, which are compared after Invoke returns.
 */
#include "services/widgets/SendBoolEvent.h"
#include "services/widgets/SendConfigurationEvent.h"
#include "services/widgets/SendErrorEvent.h"
#include "services/widgets/SendObjectEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TypedEventsTest, EachListenerGetsOneFiringInOrder)
{
    SendBoolEvent event;
    std::vector<std::string> seen;
    event.AddListener([&](bool v) { seen.push_back(std::string("a") + (v ? "1" : "0")); });
    event.AddListener([&](bool v) {
        seen.push_back(std::string("b") + (v ? "1" : "0"));
        // Registered during the firing: waits for the next one.
        event.AddListener([&](bool w) { seen.push_back(std::string("c") + (w ? "1" : "0")); });
    });
    event.Invoke(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    // The first firing used up a and b, so c alone hears this one and adds \"c0\". The next Invoke
    // finds no listener and leaves `seen` as it is.
    event.Invoke(false);
    event.Invoke(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "c0"}));
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(TypedEventsTest, ConfigurationAndErrorArrive)
{
    SendConfigurationEvent configurationEvent;
    std::string name;
    configurationEvent.AddListener([&](const Configuracion& c) { name = c.nombre; });
    Configuracion c;
    c.nombre = "Line A";
    configurationEvent.Invoke(c);
    EXPECT_EQ(name, "Line A");

    SendErrorEvent errorEvent;
    std::vector<std::string> results;
    auto record = [&](const std::optional<Error>& e) { results.push_back(e ? e->message : "none"); };
    errorEvent.AddListener(record);
    errorEvent.Invoke(std::nullopt);
    // The empty error has already used up the first registration; without this second one
    // \"Refused\" would not be recorded.
    errorEvent.AddListener(record);
    errorEvent.Invoke(Error("Refused"));
    EXPECT_EQ(results, (std::vector<std::string>{"none", "Refused"}));
}

TEST(TypedEventsTest, ObjectEventCarriesAnyRecordOrNone)
{
    SendObjectEvent event;
    std::vector<std::string> seen;
    auto reader = [&](const std::any& value) {
        // The pointer form of any_cast gives null on another type instead of throwing, so the
        // chain can try one type after the other. An empty value matches neither and ends as
        // \"none\", the int 42 as \"other\".
        if (const Configuracion* c = std::any_cast<Configuracion>(&value))
            seen.push_back("configuration " + c->nombre);
        else if (const Error* e = std::any_cast<Error>(&value))
            seen.push_back("error " + e->message);
        else
            seen.push_back(value.has_value() ? "other" : "none");
    };
    Configuracion c;
    c.nombre = "B";
    for (const std::any& value : {std::any(c), std::any(Error("Down")), std::any(), std::any(42)}) {
        event.AddListener(reader);
        event.Invoke(value);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"configuration B", "error Down", "none", "other"}));
}

} // namespace
