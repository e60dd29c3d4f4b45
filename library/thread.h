// Work that a thread runs.
#ifndef ZARKEL_LIBRARY_THREAD_H
#define ZARKEL_LIBRARY_THREAD_H

class Runnable {
public:
    virtual ~Runnable() {}
    virtual void Run() = 0;
};

#endif
