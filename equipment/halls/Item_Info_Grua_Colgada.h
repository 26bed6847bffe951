#pragma once

#include "equipment/halls/Item_Info_Grua.h"

// The hung crane: a bridge hung from two light rails under the roof,
// carrying one gripper or, with p3 not 0, two side by side with a gap of
// 2g between them (g = 1 for an even gripper length, 0.5 otherwise). Its
// bridge and hall lengths are whole metres.
class Item_Info_Grua_Colgada final : public Item_Info_Grua {
public:
    static constexpr float _railThickness = 0.1f;
    static inline const std::string kDoubleKey = "vesk_doubleHungCrane";
    static constexpr std::size_t kParameterCount = 4;

    // Records of old hung cranes hold three parameters: the array is
    // widened to four, the values given kept and the missing ones 0 (one
    // gripper). Fewer than three are logged.
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override;

    bool doubleCrane() const { return _bDoubleCrane; }
    // Half the gap between the two grippers.
    float gap() const;

protected:
    float WorkingBlockLength(const SceneContext& layout) override;
    void ReadParameters(const SceneContext& layout) override;
    void BuildPlataforma() override;
    void BuildPinza() override;
    void BuildRails() override;
    float RailWallGap() const override { return -1.0f; } // no runway walls

private:
    bool _bDoubleCrane = false;
};
