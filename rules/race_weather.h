// Today's weather and going at a racecourse: drawn once a race day (snow
// only from December to February); the racecourse and the off-track hall
// show them in their weather panel.
#pragma once

// Draws the racecourse's going of turf and dirt and its weather where they
// are not drawn yet today.
void ensureWeather(int course);
