// The end of the player's input: a closed pipe or terminal, a hang-up, a request to terminate.
#pragma once

// Makes SIGHUP and SIGTERM end the program through input_ended.
void input_end_install();

// Whether the player's input is gone for good: a hang-up or termination signal came,
// or the last key read found the end of input.
bool input_ended();
