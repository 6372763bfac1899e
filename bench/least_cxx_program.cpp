// The least C++ program that prints: what loading the C++ runtime costs a
// process, the floor of a headless host's start beside /bin/true's.
#include <iostream>

int main() { std::cout << "usage: least_cxx_program\n"; }
