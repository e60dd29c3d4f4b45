// A named, initially owned mutex: the guard against a second running
// instance of the program.
#ifndef ZARKEL_LIBRARY_MUTEX_H
#define ZARKEL_LIBRARY_MUTEX_H

class Mutex {
public:
    virtual ~Mutex() {}
    // False only when another holder already has the name.
    virtual bool Create() = 0;
    virtual void Close() = 0;
};

#endif
