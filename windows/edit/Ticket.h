#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/records/Configuracion.h"

#include <cstdint>
#include <memory>
#include <string>

class Button;
class Text;
class Toggle;

// The configuration row of every configuration list. Any of its parts may be
// absent from a row template.
class Ticket : public Behaviour {
public:
    Ref<Toggle> toggleReference;
    // The record shown; shared so that the information dialog edits the
    // row's own record in place.
    std::shared_ptr<Configuracion> ticketConfiguracion;
    Ref<Text> ticketNameReference;
    Ref<Text> ticketLocalVersionReference;
    Ref<Text> ticketOnlineVersionReference;
    Ref<Button> onlineUploadButton;
    Ref<Button> onlineDownloadButton;

    const std::shared_ptr<Configuracion>& TicketConfiguration() const { return ticketConfiguracion; }
    // Stores the record and shows its name, as plain text, in the name label.
    void TicketConfiguration(std::shared_ptr<Configuracion> record);
    void TicketConfiguration(const Configuracion& record) { TicketConfiguration(std::make_shared<Configuracion>(record)); }

    // Both version labels; with a record and both buttons also the buttons'
    // states by the record's local key (0: download only, -1: upload only,
    // else upload, and download when synchronised).
    void FormatVersionText(std::int32_t localVersion, std::int32_t onlineVersion);
    // Both labels from `version`; every button present enabled.
    void UpdateVersionOnlineAction(std::int32_t version);

    // "-" for -1, else "v" and the number with at least three digits.
    static std::string VersionText(std::int32_t version);
};
