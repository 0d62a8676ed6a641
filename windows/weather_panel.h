// The weather panel in the top row of the racecourse and the off-track hall:
// today's weather and the going of turf and dirt.
#pragma once

// The captions, three sunken boxes and the labels.
void drawWeather(int course);
