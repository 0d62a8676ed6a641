// Today's weather and going at a racecourse: drawn once a race day (snow
// only from December to February), shown in the top row of the racecourse
// and the off-track hall.
#pragma once

// Draws the racecourse's going of turf and dirt and its weather where they
// are not drawn yet today.
void ensureWeather(int course);
// The weather panel: the captions, three sunken boxes and the labels.
void drawWeather(int course);
