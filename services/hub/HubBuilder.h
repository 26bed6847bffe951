#pragma once

class Managers;

// Builds the hub object with every service the hub holds, the way the
// "Upgrade" scene places it, and returns its Managers component.
Managers* BuildHub();
