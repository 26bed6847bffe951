#pragma once

#include "services/LayoutRecord.h"

// The six layout settings of a scene: floats, each kept at or above its
// minimum by its setter (no upper clamp). Loading from a layout record
// writes them as stored, without the minima.
class LayoutSettings {
public:
    float BlockLength() const { return _blockLength; }
    void BlockLength(float v) { _blockLength = AtLeast(v, _blockLengthMin); }
    float BlocksPerRack() const { return _blocksPerRack; }
    void BlocksPerRack(float v) { _blocksPerRack = AtLeast(v, _blocksPerRackMin); }
    float RackLevels() const { return _rackLevels; }
    void RackLevels(float v) { _rackLevels = AtLeast(v, _rackLevelsMin); }
    float RackRows() const { return _rackRows; }
    void RackRows(float v) { _rackRows = AtLeast(v, _rackRowsMin); }
    float MapWidth() const { return _mapWidth; }
    void MapWidth(float v) { _mapWidth = AtLeast(v, _mapWidthMin); }
    float MapHeight() const { return _mapHeight; }
    void MapHeight(float v) { _mapHeight = AtLeast(v, _mapHeightMin); }

protected:
    // The record's six integers become the settings as they are.
    void CopySettingsFrom(const SaveData& record)
    {
        _blockLength = static_cast<float>(record.blockLength);
        _blocksPerRack = static_cast<float>(record.blocksPerRack);
        _rackLevels = static_cast<float>(record.rackLevels);
        _rackRows = static_cast<float>(record.rackRows);
        _mapWidth = static_cast<float>(record.mapWidth);
        _mapHeight = static_cast<float>(record.mapHeight);
    }

    float _blockLength = 0, _blocksPerRack = 0, _rackLevels = 0, _rackRows = 0, _mapWidth = 0, _mapHeight = 0;
    const float _blockLengthMin = 1, _blocksPerRackMin = 1, _rackLevelsMin = 1, _rackRowsMin = 1, _mapWidthMin = 1,
                _mapHeightMin = 1;

private:
    static float AtLeast(float v, float min) { return v < min ? min : v; } // NaN stays NaN
};
