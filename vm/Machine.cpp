/*
 * Runs a loaded program. decode turns its instructions into steps, each holding its own opcode and
 * the number of a handler that may cover a whole sequence, and dispatch goes from step to step
 * until a stop, an error or a target outside the program. The handlers share the value stack, with
 * fp_ as the base of the current frame and the top of linkStack_ as the base of relative jumps.
 * load must come before run, which uses the code up. The exits sit at the labels after the loop,
 * where ip_ is written back.
 */
#include "vm/Machine.h"

#include <cstdio>
#include <new>

#include "vm/Convert.h"
#include "vm/Handlers.h"
#include "vm/Operators.h"

// Threaded dispatch where the compiler has labels as values; the portable switch
// is kept compiled and tested (define VELMARC_SWITCH_DISPATCH).
#if defined(__GNUC__) && !defined(VELMARC_SWITCH_DISPATCH)
#define VM_THREADED 1
#else
#define VM_THREADED 0
#endif

namespace vm {

namespace {

// What "push the address; Load" leaves on top: the value assigned over the
// address, which keeps whatever payload bits the value's tag does not carry. An
// int covers all the address's bits, so it is pushed as it stands.
[[gnu::always_inline]] inline void pushLoaded(Stack<Value>& st, uint32_t address, const Value& v) {
  if (v.type() == vtInt) {
    st.pushNew().setInt(v.asInt());
  } else {
    st.pushNew().setTagged(vtInt, int32_t(address));
    st.back() = v;
  }
}

}  // namespace

Machine::Machine(BuiltinDispatch* builtins, RuntimeMessages* messages)
    : builtins_(builtins), messages_(messages) {
  stack_.reserve(1024);
  // Jumps read the top of the link stack without a test, so it must never be empty.
  linkStack_.push(0);
  returnValues_.reserve(16);
}

// The builtin only sees the 0 and may go on; the flag lets LibraryCall end the run once the
// builtin has returned. Asking for 0 cells is not counted as a failure.
uint32_t Machine::allocate(uint32_t n) {
  uint32_t base = MemoryStack::allocate(n);
  if (base == 0 && n != 0) allocationFailed_ = true;
  return base;
}

bool Machine::stringAt(uint32_t index, std::u16string_view& text) {
  if (index >= stringPool_.size()) return false;
  text = stringPool_[index];
  return true;
}

// Code and strings are replaced but libraries are appended. LibraryCall finds a library by its
// position in libraries_, so those of a second load are numbered after those of the first.
void Machine::load(Program program) {
  header_ = program.header;
  code_ = std::move(program.code);
  stringPool_ = std::move(program.strings);
  for (NativeLibrary& library : program.libraries) libraries_.push_back(std::move(library));
}

void Machine::decode(const std::vector<Instruction>& code) {
  const uint32_t count = uint32_t(code.size());
  count_ = count;
  // There is one step more than the program has instructions. It holds End, so running off the
  // last instruction reaches a handler and the loop needs no bounds check at each step.
  steps_.assign(size_t(count) + 1, Step{hEnd, uint8_t(kOpcodeCount), 0, 0});
  for (uint32_t i = 0; i < count; ++i) {
    const Instruction& in = code[i];
    Step& s = steps_[i];
    s.op = in.op;
    // op keeps the byte as it was even when it has no handler, since the error message is made
    // from it.
    s.handler = hasHandler(in.op) ? in.op : uint8_t(hNoHandler);
    s.word = in.signedWord();
    s.bits = in.bits();
  }
  // A second pass, because a sequence is recognized by the steps after its first one, which must
  // be filled in already. No step is removed: a jump into the middle of a sequence finds its own
  // step there and runs from it.
  if (superinstructions_)
    for (uint32_t i = 0; i < count; ++i) steps_[i].handler = fuse(i);
}

// The code is given up once it is decoded and the steps are cleared at the end, so each run needs
// a load before it. With no code, the first step is End and the run fails at index 0.
bool Machine::run() {
  decode(code_);
  code_ = {};
  ip_ = 0;
  exitFunction_ = -1;
  bool result = loop();
  // A runtime error in the exit function ends the run as one in the main code does.
  if (exitFunction_ != -1 && !runExitFunction()) result = false;
  steps_.clear();
  count_ = 0;
  stringPool_ = {};
  return result;
}

// Calls the exit function as a call would, with 0 as its return index: its Ret then sets the stop
// flag, which ends the loop normally. It runs on the stack as the main code left it, and ip_ and
// fp_ are put back afterwards, so the position after the run is that of the main code.
bool Machine::runExitFunction() {
  stop_.store(false);
  try {
    pushTagged(vtAddr, 0);
  } catch (...) {  // a full stack (or no memory): the exit function cannot be called
    stop_.store(true);
    return false;
  }
  uint32_t ip = ip_, fp = fp_;
  bool stop = stop_.load();
  ip_ = uint32_t(exitFunction_);
  const bool ended = loop();
  ip_ = ip;
  fp_ = fp;
  stop_.store(stop);
  if (!stack_.empty()) stack_.pop();  // the exit function's result
  stop_.store(true);
  return ended;
}

// The index is printed as a signed number, so a jump to 4294967295 reads "runtime error at -1
// Invalid". The result is false in every case, so that callers can return it directly.
bool Machine::runtimeError(uint32_t index, const char* name) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "runtime error at %d %s", int32_t(index), name);
  std::u16string message(text, text + (n > 0 ? n : 0));
  show(message);
  return false;
}

bool Machine::loop() {
  // Halt and the outermost Ret leave the flag set; without this reset the next loop would end
  // before its first instruction.
  stop_.store(false, std::memory_order_relaxed);
  return dispatch();
}

// Aligned to a cache line so that the handlers sit at the same offsets in every
// program that links the machine: the loop's speed otherwise moves by a tenth with
// where the linker happens to put it.
__attribute__((aligned(64))) bool Machine::dispatch() {
  const Step* const code = steps_.data();
  const uint32_t count = count_;
  Stack<Value>& st = stack_;
  const Step* pc = code;
  const Step* in = code;
  uint32_t jumpTo = ip_;
#if !VM_THREADED
  uint8_t handler = 0;
#endif

// pc has already moved on when a handler runs, so this is the index of the next instruction. Calls
// push it as the return index as it stands, while Link and the error messages subtract 1 to name
// the running instruction.
#define VM_INDEX() uint32_t(pc - code)
#define VM_TOP (st.back())
// Comes before the operands are read, because the handlers subtract counts from st.size(), which
// would wrap on a stack that is too short. The comparison has 64 bits, so SaveN's n + 1 and
// EqBlock's 2 * n are tested in full.
#define VM_NEED(n)                                      \
  do {                                                  \
    if (st.size() < uint64_t(n)) [[unlikely]] goto fail; \
  } while (0)
// The target is kept in jumpTo so that badTarget can report it, not the place of the jump.
// Arithmetic on it is unsigned and wraps: base 40 with operand -5 gives 35, while a result below 0
// becomes a huge number and fails the one comparison.
#define VM_JUMP(to)                                   \
  do {                                                \
    jumpTo = (to);                                    \
    if (jumpTo >= count) [[unlikely]] goto badTarget; \
    pc = code + jumpTo;                               \
  } while (0)
#define VM_FAIL() goto fail

#if VM_THREADED
#define VM_LABEL_1(name) &&L_##name
// Opcodes that the list marks as having no handler share one label, so the table has an entry for
// each of them.
#define VM_LABEL_0(name) &&L_NoHandler
#define VM_LABEL(code, name, operand, handler) VM_LABEL_##handler(name),
#define VM_LABEL_OWN(name) &&L_##name,
#define VM_LABEL_OP(name, expr, fast) &&L_Const##name, &&L_ConstSave##name, &&L_LocalConst##name,
#define VM_LABEL_CMP(name, op) &&L_Const##name, &&L_CmpJmp##name, &&L_ConstCmpJmp##name, &&L_LocalCmpJmp##name,
  // The entries must stand in the order of the Handler enum, since the handler number is the
  // index. Both expand the same lists in the same order; a handler added outside those lists would
  // shift the ones after it.
  static const void* const labels[hHandlerCount] = {
      VELMARC_OPCODES(VM_LABEL) VM_OWN_HANDLERS(VM_LABEL_OWN) VM_INT_BINOPS(VM_LABEL_OP)
          VM_COMPARISONS(VM_LABEL_CMP)};
#undef VM_LABEL
#undef VM_LABEL_0
#undef VM_LABEL_1
#undef VM_LABEL_OWN
#undef VM_LABEL_OP
#undef VM_LABEL_CMP
// A computed goto leaves a scope without running destructors: handlers keep
// objects that have one in an inner block that ends before VM_NEXT.
#define VM_CASE(name) L_##name:
// The flag is looked at before every step, which is how Halt and the outermost Ret end the run:
// they only set it. A superinstruction counts as one step, so a stop takes effect before or after
// it, not inside. Relaxed order is enough because the flag announces no other data.
#define VM_NEXT()                                                         \
  do {                                                                    \
    if (stop_.load(std::memory_order_relaxed)) [[unlikely]] goto stopped; \
    in = pc++;                                                            \
    goto* labels[in->handler];                                            \
  } while (0)
// A superinstruction whose fast path does not apply runs its first instruction.
#define VM_PLAIN() goto* labels[in->op]
#else
#define VM_CASE(name) case h##name:
#define VM_NEXT() goto next
// Enters the switch again without fetching, so `in` and pc still belong to the sequence's first
// instruction.
#define VM_PLAIN()    \
  do {                \
    handler = in->op; \
    goto again;       \
  } while (0)
#endif

  try {
    // A position equal to count is let through: it lands on the End step, which reports it.
    if (jumpTo > count) goto badTarget;
    pc = code + jumpTo;
#if VM_THREADED
    VM_NEXT();
#else
  next:
    if (stop_.load(std::memory_order_relaxed)) [[unlikely]] goto stopped;
    in = pc++;
    handler = in->handler;
  again:
    switch (handler) {
#endif

    VM_CASE(CInt) {
      pushTagged(vtInt, in->word);
      VM_NEXT();
    }
    VM_CASE(CChar) {
      pushTagged(vtChar, in->word & 0xFFFF);
      VM_NEXT();
    }
    VM_CASE(CFloat) {
      Value& v = st.pushNew();
      v.setType(vtFloat);
      v.setPayloadBits(in->bits);
      VM_NEXT();
    }
    VM_CASE(CString) {
      std::u16string_view text;
      if (!stringAt(uint32_t(in->word), text)) {
        show(u"missing string resource");
        VM_FAIL();
      }
      {
        // The text first: if it cannot be allocated, nothing has been pushed.
        Value v = Value::ofString(text);
        st.push(std::move(v));
      }
      VM_NEXT();
    }
    VM_CASE(ToInt) {
      VM_NEED(1);
      convert(VM_TOP, vtInt);
      VM_NEXT();
    }
    VM_CASE(ToChar) {
      VM_NEED(1);
      convert(VM_TOP, vtChar);
      VM_NEXT();
    }
    VM_CASE(ToFloat) {
      VM_NEED(1);
      convert(VM_TOP, vtFloat);
      VM_NEXT();
    }
    VM_CASE(ToString) {
      VM_NEED(1);
      convert(VM_TOP, vtString);
      VM_NEXT();
    }
    VM_CASE(Load) {
      VM_NEED(1);
      Value* t = target(uint32_t(VM_TOP.asInt()));
      if (!t) VM_FAIL();
      VM_TOP = *t;
      VM_NEXT();
    }
    // The value comes off before the address is resolved, so the address cannot name the value's
    // own slot. The value then takes the type of the cell, and the converted value replaces the
    // address as the result: storing 3.7 in an int cell leaves 3 both in the cell and on the
    // stack.
    VM_CASE(Save) {
      VM_NEED(2);
      {
        Value v = std::move(VM_TOP);
        st.pop();
        Value* t = target(uint32_t(VM_TOP.asInt()));
        if (!t) VM_FAIL();
        if (v.type() != t->type()) convert(v, t->type());
        *t = v;
        VM_TOP = std::move(v);
      }
      VM_NEXT();
    }
    // The A forms leave the new value and the B forms the old one. With 5 in the cell, IncA and
    // IncB both store 6, but IncA leaves 6 on the stack and IncB leaves 5.
    VM_CASE(IncA)
    VM_CASE(DecA)
    VM_CASE(IncB)
    VM_CASE(DecB) {
      VM_NEED(1);
      Value* t = target(uint32_t(VM_TOP.asInt()));
      if (!t) VM_FAIL();
      // in->op, not in->handler: a superinstruction may have fallen back to here.
      bool increment = in->op == uint8_t(Op::IncA) || in->op == uint8_t(Op::IncB);
      bool leaveNew = in->op == uint8_t(Op::IncA) || in->op == uint8_t(Op::DecA);
      VM_TOP = *t;
      {
        Value next = VM_TOP;
        stepValue(next, increment, messages_);
        if (leaveNew) VM_TOP = next;
        *t = next;  // the store's result is not looked at
      }
      VM_NEXT();
    }

// Two ints are computed in x's slot as uint32_t, where overflow wraps: 2147483647 + 1 gives
// -2147483648. Other pairs go to applyBinary, which leaves its result in x. y is popped only after
// that, so it stays valid throughout.
#define VM_BINARY(name, binop, expr)                                     \
  VM_CASE(name) {                                                        \
    VM_NEED(2);                                                          \
    Value& y = st[st.size() - 1];                                        \
    Value& x = st[st.size() - 2];                                        \
    if (x.type() == vtInt && y.type() == vtInt) {                        \
      uint32_t a = uint32_t(x.asInt()), b = uint32_t(y.asInt());         \
      x.setInt(int32_t(expr));                                           \
    } else if (!applyBinary(BinaryOp::binop, x, y, messages_)) {         \
      VM_FAIL();                                                         \
    }                                                                    \
    st.pop();                                                       \
    VM_NEXT();                                                           \
  }
// For operators whose int case is not one plain expression. A divisor of 0, or the smallest int
// divided by -1, is undefined in C++, and so is a shift by 32 or more, so these pairs take the
// general path as well.
#define VM_BINARY_SLOW(name, binop)                                      \
  VM_CASE(name) {                                                        \
    VM_NEED(2);                                                          \
    if (!applyBinary(BinaryOp::binop, st[st.size() - 2], st[st.size() - 1], messages_)) \
      VM_FAIL();                                                         \
    st.pop();                                                       \
    VM_NEXT();                                                           \
  }
// Two ints are compared directly; otherwise unify first brings both to one type. Either way x
// becomes an int, 1 or 0, whatever the operands were.
#define VM_COMPARE(name, cmp, expr)                                      \
  VM_CASE(name) {                                                        \
    VM_NEED(2);                                                          \
    Value& y = st[st.size() - 1];                                        \
    Value& x = st[st.size() - 2];                                        \
    if (x.type() == vtInt && y.type() == vtInt) {                        \
      int32_t a = x.asInt(), b = y.asInt();                              \
      x.setInt(int32_t(expr));                                           \
    } else {                                                             \
      unify(x, y);                                                       \
      x.setInt(holds(Comparison::cmp, compare(x, y)));                   \
    }                                                                    \
    st.pop();                                                       \
    VM_NEXT();                                                           \
  }

    VM_BINARY(Add, Add, a + b)
    VM_BINARY(Sub, Sub, a - b)
    VM_BINARY(Mult, Mult, a * b)
    VM_BINARY_SLOW(Div, Div)
    VM_BINARY_SLOW(Mod, Mod)
    VM_BINARY(BAnd, BAnd, a & b)
    VM_BINARY(BOr, BOr, a | b)
    VM_BINARY(Xor, Xor, a ^ b)
    VM_BINARY_SLOW(SL, SL)
    VM_BINARY_SLOW(SR, SR)
    VM_COMPARE(Eq, Eq, a == b)
    VM_COMPARE(NEq, NEq, a != b)
    VM_COMPARE(LT, LT, a < b)
    VM_COMPARE(LTE, LTE, a <= b)
    VM_COMPARE(GT, GT, a > b)
    VM_COMPARE(GTE, GTE, a >= b)

    VM_CASE(Neg) {
      VM_NEED(1);
      applyUnary(UnaryOp::Neg, VM_TOP, messages_);
      VM_NEXT();
    }
    VM_CASE(BNot) {
      VM_NEED(1);
      applyUnary(UnaryOp::BNot, VM_TOP, messages_);
      VM_NEXT();
    }
    VM_CASE(Not) {
      VM_NEED(1);
      VM_TOP.setInt(truth(VM_TOP) ? 0 : 1);
      VM_NEXT();
    }
    VM_CASE(And)
    VM_CASE(Or) {
      VM_NEED(2);
      // Both operands have been evaluated and pushed by now, so nothing is skipped here when the
      // first one decides the result.
      bool y = truth(VM_TOP);
      st.pop();
      bool x = truth(VM_TOP);
      VM_TOP.setInt(in->op == uint8_t(Op::And) ? (x && y) : (x || y));
      VM_NEXT();
    }
    VM_CASE(Jmp) {
      // The operand counts from the Link of the current function, whose index is on top of the
      // link stack: with the Link at 40, an operand of 5 goes to step 45. Outside every function
      // the base is 0.
      VM_JUMP(linkStack_.back() + uint32_t(in->word));
      VM_NEXT();
    }
    VM_CASE(JmpZ)
    VM_CASE(JmpNZ) {
      VM_NEED(1);
      bool t = VM_TOP.type() == vtInt ? VM_TOP.asInt() != 0 : truth(VM_TOP) != 0;
      st.pop();
      // One test serves both opcodes: JmpNZ jumps when t is true and JmpZ when it is false. The
      // condition has been popped whether the jump is taken or not.
      if (t == (in->op == uint8_t(Op::JmpNZ))) VM_JUMP(linkStack_.back() + uint32_t(in->word));
      VM_NEXT();
    }
    // Expects the return index on top with the arguments, as many as the operand says, below it.
    // Both go, and the values set aside by SetRet are pushed, so the caller finds the results
    // where its arguments were.
    VM_CASE(Ret) {
      VM_NEED(1);
      // The checked value is popped even when the check fails.
      bool isAddr = VM_TOP.type() == vtAddr;
      uint32_t back = uint32_t(VM_TOP.asInt());
      st.pop();
      if (!isAddr) {
        show(u"Stack corruption in vmRet");
        VM_FAIL();
      }
      if (in->word > 0) {
        VM_NEED(in->word);
        st.popTo(st.size() - uint32_t(in->word));
      }
      for (const Value& v : returnValues_) pushValue(v);
      // 0 marks the outermost return. A call cannot push it, because it pushes the index after its
      // own, which is at least 1.
      if (back == 0) stop_.store(true, std::memory_order_relaxed);
      VM_JUMP(back);
      VM_NEXT();
    }
    VM_CASE(SetRet) {
      // The results wait outside the stack while the frame above the caller's values is taken
      // down; Ret pushes them back in the same order. With operand 0 the list stays empty and the
      // function returns nothing.
      returnValues_.clear();
      if (in->word > 0) {
        VM_NEED(in->word);
        size_t from = st.size() - uint32_t(in->word);
        for (size_t i = from; i < st.size(); ++i) returnValues_.push_back(std::move(st[i]));
        st.popTo(from);
      }
      VM_NEXT();
    }
    VM_CASE(SetRet0) {
      returnValues_.clear();
      returnValues_.emplace_back().setInt(0);
      VM_NEXT();
    }
    VM_CASE(Pop) {
      VM_NEED(1);
      st.pop();
      VM_NEXT();
    }
    VM_CASE(PopN) {
      if (in->word > 0) {
        VM_NEED(in->word);
        st.popTo(st.size() - uint32_t(in->word));
      }
      VM_NEXT();
    }
    VM_CASE(Link) {
      linkStack_.push(VM_INDEX() - 1);
      // The saved frame pointer has a tag of its own, as the return index has, so that UnLink and
      // Ret can tell when something else is on top, such as a local that was not popped.
      pushTagged(vtStackIndex, int32_t(fp_));
      // The 2 stands for the return index and the frame pointer just saved. With two arguments in
      // slots 10 and 11, the return index in 12 and the saved pointer in 13, the size is 14 and
      // fp_ becomes 14 - 2 - 2 = 10. Offsets 0 and 1 are then the arguments, and the locals begin
      // at offset 4.
      fp_ = uint32_t(st.size()) - uint32_t(in->word) - 2;
      VM_NEXT();
    }
    VM_CASE(UnLink) {
      VM_NEED(1);
      bool isFrame = VM_TOP.type() == vtStackIndex;
      uint32_t frame = uint32_t(VM_TOP.asInt());
      st.pop();
      if (!isFrame) {
        show(u"Stack corruption in vmUnLink");
        VM_FAIL();
      }
      fp_ = frame;
      // The initial entry stays: it is the base of jumps outside every function.
      if (linkStack_.size() > 1) linkStack_.pop();
      VM_NEXT();
    }
    VM_CASE(Halt) {
      stop_.store(true, std::memory_order_relaxed);
      VM_NEXT();
    }
    VM_CASE(Swap) {
      VM_NEED(2);
      Value& y = st[st.size() - 1];
      Value& x = st[st.size() - 2];
      {
        Value keep = y;
        y = x;
        x = keep;
      }
      VM_NEXT();
    }
    VM_CASE(WordPFP) {
      // Makes an address in the stack's range, which target maps back to a slot: with fp_ 10 and
      // operand 4 it names slot 14.
      pushTagged(vtInt, int32_t(STACK_ADDRESS_BASE + fp_ + uint32_t(in->word)));
      VM_NEXT();
    }
    VM_CASE(DirectCall) {
      pushTagged(vtAddr, int32_t(VM_INDEX()));
      VM_JUMP(uint32_t(in->word));
      VM_NEXT();
    }
    VM_CASE(DirectStackCall) {
      VM_NEED(1);
      bool isInt = VM_TOP.type() == vtInt;
      uint32_t to = uint32_t(VM_TOP.asInt());
      st.pop();
      if (!isInt) VM_FAIL();
      // A new value, so the return index carries none of the target's text.
      pushTagged(vtAddr, int32_t(VM_INDEX()));
      VM_JUMP(to);
      VM_NEXT();
    }
    VM_CASE(DupTop) {
      VM_NEED(1);
      {
        Value x = VM_TOP;
        for (int32_t i = 0; i < in->word; ++i) pushValue(x);
      }
      VM_NEXT();
    }
    // The top gives the length of the block below it and the operand the number of copies. With a,
    // b, 2 on the stack and operand 1, the result is a, b, a, b. `from` stays at the original
    // block, so each round copies the same values. A length of 0 or less copies nothing.
    VM_CASE(DupTopBlock) {
      VM_NEED(1);
      int32_t c = VM_TOP.asInt();
      st.pop();
      if (c > 0) {
        VM_NEED(c);
        size_t from = st.size() - uint32_t(c);
        for (int32_t r = 0; r < in->word; ++r)
          for (int32_t j = 0; j < c; ++j) pushValue(st[from + uint32_t(j)]);
      }
      VM_NEXT();
    }
    VM_CASE(LibraryCall) {
      uint32_t w = uint32_t(in->word);
      // The operand packs three numbers: 0x01020005 is function 5 with 2 arguments in library 1.
      // Library 0 means the builtin table, so entry 0 of libraries_ is not reached from here.
      uint32_t fn = w & 0xFFFF, argc = (w >> 16) & 0xFF, lib = w >> 24;
      VM_NEED(argc);
      size_t from = st.size() - argc;
      // The deepest argument becomes args_[0], so the array has them in the order they were
      // pushed. They leave the stack before the call.
      for (uint32_t j = 0; j < argc; ++j) args_[j] = std::move(st[from + j]);
      st.popTo(from);
      // Cleared before each call, so that only an allocation refused during this one ends the run.
      allocationFailed_ = false;
      if (lib == 0) {
        if (!builtins_) VM_FAIL();
        if (!builtins_->call(fn, args_.data(), argc, result_, *this)) VM_FAIL();
      } else {
        if (lib >= libraries_.size()) VM_FAIL();
        if (NativeEntry* entry = libraries_[lib].entry.get()) entry->call(fn, result_, argc, args_.data());
      }
      if (allocationFailed_) {
        show(u"Out of Memory !!!");
        VM_FAIL();
      }
      pushValue(result_);
      VM_NEXT();
    }
    // Replaces an address with the cells that start there, in rising order, so the last cell ends
    // up on top.
    VM_CASE(LoadN) {
      VM_NEED(1);
      uint32_t a = uint32_t(VM_TOP.asInt());
      st.pop();
      for (int32_t j = 0; j < in->word; ++j) {
        Value* t = target(a + uint32_t(j));
        if (!t) VM_FAIL();
        pushValue(*t);
      }
      VM_NEXT();
    }
    // The stack holds an address with n values above it. All of them come off before the first
    // store, so no target can be one of their slots. Each value takes the type of its cell and is
    // pushed again, which leaves the block as the result, as Save leaves its value. The 1 added to
    // n is the address.
    VM_CASE(SaveN) {
      uint32_t n = in->word > 0 ? uint32_t(in->word) : 0;
      VM_NEED(uint64_t(n) + 1);
      size_t from = st.size() - n;
      scratch_.clear();
      for (size_t i = from; i < st.size(); ++i) scratch_.push_back(std::move(st[i]));
      st.popTo(from);
      uint32_t a = uint32_t(VM_TOP.asInt());
      st.pop();
      for (uint32_t j = 0; j < n; ++j) {
        Value* t = target(a + j);
        if (!t) VM_FAIL();
        Value& v = scratch_[j];
        convert(v, t->type());
        *t = v;
        pushValue(v);
      }
      VM_NEXT();
    }
    // Compares two blocks of n values lying one above the other and leaves 1 or 0 in their place.
    // The values are compared as they are, without unify, and the first difference ends the
    // search. Two empty blocks are equal.
    VM_CASE(EqBlock) {
      uint64_t n = in->word > 0 ? uint32_t(in->word) : 0;
      VM_NEED(2 * n);
      size_t left = st.size() - 2 * n, right = st.size() - n;
      int32_t same = 1;
      for (size_t i = 0; i < n && same; ++i) same = compare(st[left + i], st[right + i]) == 0;
      st.popTo(left);
      pushTagged(vtInt, same);
      VM_NEXT();
    }
    // Fills n slots already on the stack with the n values above them. Their place is counted down
    // from the size left once the distance and the values are gone: with 20 slots left, distance 5
    // and n 3, slots 15 to 17 are filled. Each slot keeps the type it had, to which the new value
    // is converted.
    VM_CASE(StackInit) {
      VM_NEED(1);
      int64_t d = VM_TOP.asInt();
      st.pop();
      uint32_t n = in->word > 0 ? uint32_t(in->word) : 0;
      VM_NEED(n);
      size_t from = st.size() - n;
      scratch_.clear();
      for (size_t i = from; i < st.size(); ++i) scratch_.push_back(std::move(st[i]));
      st.popTo(from);
      // Signed and 64 bits wide, so a distance that is negative or larger than the stack shows up
      // in the check below and does not wrap to a valid slot.
      int64_t s = int64_t(st.size()) - d;
      if (n > 0 && (s < 0 || s + n > int64_t(st.size()))) VM_FAIL();
      for (uint32_t j = 0; j < n; ++j) {
        Value& slot = st[size_t(s) + j];
        uint32_t tag = slot.type();
        slot = scratch_[j];
        convert(slot, tag);
      }
      VM_NEXT();
    }
    // ---- superinstructions ----
    // Each needs room for what its sequence would push, so that a full stack
    // fails at the same instruction either way.
    VM_CASE(LoadLocal) {
      uint32_t address = STACK_ADDRESS_BASE + fp_ + uint32_t(in->word);
      Value* t = target(address);
      if (!t || !st.hasRoom(1)) [[unlikely]] VM_PLAIN();
      pushLoaded(st, address, *t);
      // Passes over the Load, whose work is done. The other superinstructions likewise move pc
      // past the rest of their sequence.
      ++pc;
      VM_NEXT();
    }
    VM_CASE(LoadGlobal) {
      Value* t = target(uint32_t(in->word));
      if (!t || !st.hasRoom(1)) [[unlikely]] VM_PLAIN();
      pushLoaded(st, uint32_t(in->word), *t);
      ++pc;
      VM_NEXT();
    }
#define VM_CONST_BINOP(name, expr, fast)                                       \
  VM_CASE(Const##name) {                                                       \
    uint32_t b = uint32_t(in->word);                                           \
    if (st.empty() || VM_TOP.type() != vtInt || !(fast) || !st.hasRoom(1)) [[unlikely]] \
      VM_PLAIN();                                                              \
    uint32_t a = uint32_t(VM_TOP.asInt());                                     \
    VM_TOP.setInt(int32_t(expr));                                              \
    ++pc;                                                              \
    VM_NEXT();                                                         \
  }
    // `fast` is evaluated with b as the constant. For Div and Mod it is b + 1 > 1 in unsigned
    // arithmetic: 0 gives 1 and -1 wraps to 0, so both are refused, and every other divisor
    // passes.
    VM_INT_BINOPS(VM_CONST_BINOP)
#undef VM_CONST_BINOP
#define VM_CONST_SAVE(name, expr, fast)                                            \
  VM_CASE(ConstSave##name) {                                                       \
    /* x = x op c: the stack holds the address and x; the Save sees the stack */   \
    /* without x, and the Pop drops the address. */                                \
    size_t n = st.size();                                                          \
    uint32_t b = uint32_t(in->word);                                               \
    if (n < 2 || st[n - 1].type() != vtInt || !(fast) || !st.hasRoom(1)) [[unlikely]] \
      VM_PLAIN();                                                                  \
    Value* t = target(uint32_t(st[n - 2].asInt()), n - 1);                         \
    if (!t || t->type() != vtInt) [[unlikely]] VM_PLAIN();                         \
    uint32_t a = uint32_t(st[n - 1].asInt());                                      \
    t->assignInt(int32_t(expr));                                                   \
    st.pop();                                                                      \
    st.pop();                                                                      \
    pc += 3;                                                                       \
    VM_NEXT();                                                                     \
  }
    VM_INT_BINOPS(VM_CONST_SAVE)
#undef VM_CONST_SAVE
#define VM_LOCAL_CONST(name, expr, fast)                                         \
  VM_CASE(LocalConst##name) {                                                    \
    /* WordPFP k; Load; CInt c; op: pushes local k op c */                        \
    uint32_t b = uint32_t((in + 2)->word);                                       \
    Value* t = target(STACK_ADDRESS_BASE + fp_ + uint32_t(in->word));            \
    if (!t || t->type() != vtInt || !(fast) || !st.hasRoom(2)) [[unlikely]] VM_PLAIN(); \
    uint32_t a = uint32_t(t->asInt());                                           \
    st.pushNew().setInt(int32_t(expr));                                          \
    pc += 3;                                                                     \
    VM_NEXT();                                                                   \
  }
    VM_INT_BINOPS(VM_LOCAL_CONST)
#undef VM_LOCAL_CONST
    VM_CASE(GlobalRef) {
      // pc is at the second CInt, whose word is the address to load from; the word of `in` is
      // pushed below the loaded value as a plain address.
      Value* t = target(uint32_t(pc->word));
      if (!t || !st.hasRoom(2)) [[unlikely]] VM_PLAIN();
      st.pushNew().setTagged(vtInt, in->word);
      pushLoaded(st, uint32_t(pc->word), *t);
      pc += 2;
      VM_NEXT();
    }
    VM_CASE(StepPop) {
      // x++ as a statement: only the stored value matters.
      if (st.empty()) VM_PLAIN();
      Value* t = target(uint32_t(VM_TOP.asInt()));
      if (!t || t->type() != vtInt) VM_PLAIN();
      bool up = in->op == uint8_t(Op::IncA) || in->op == uint8_t(Op::IncB);
      // ~0u is -1 modulo 2^32, so stepping down wraps as stepping up does: -2147483648 becomes
      // 2147483647.
      t->assignInt(int32_t(uint32_t(t->asInt()) + (up ? 1u : ~0u)));
      st.pop();
      ++pc;
      VM_NEXT();
    }
    VM_CASE(StepLocal) {
      Value* t = target(STACK_ADDRESS_BASE + fp_ + uint32_t(in->word));
      if (!t || t->type() != vtInt || !st.hasRoom(1)) VM_PLAIN();
      // Here the stepping instruction is the second of the sequence, so the direction comes from
      // pc and not from `in`.
      bool up = pc->op == uint8_t(Op::IncA) || pc->op == uint8_t(Op::IncB);
      t->assignInt(int32_t(uint32_t(t->asInt()) + (up ? 1u : ~0u)));
      pc += 2;
      VM_NEXT();
    }
    VM_CASE(LocalRef) {
      uint32_t address = STACK_ADDRESS_BASE + fp_ + uint32_t(in->word);
      uint32_t from = STACK_ADDRESS_BASE + fp_ + uint32_t(pc->word);
      Value* t = target(from);
      if (!t || !st.hasRoom(2)) [[unlikely]] VM_PLAIN();
      st.pushNew().setTagged(vtInt, int32_t(address));
      pushLoaded(st, from, *t);
      pc += 2;
      VM_NEXT();
    }
#define VM_CONST_COMPARE(name, cmp)                                                   \
  VM_CASE(Const##name) {                                                              \
    if (st.empty() || VM_TOP.type() != vtInt || !st.hasRoom(1)) [[unlikely]] VM_PLAIN(); \
    VM_TOP.setInt(VM_TOP.asInt() cmp in->word);                                       \
    ++pc;                                                                             \
    VM_NEXT();                                                                        \
  }                                                                                   \
  VM_CASE(CmpJmp##name) {                                                             \
    size_t n = st.size();                                                             \
    if (n < 2 || st[n - 1].type() != vtInt || st[n - 2].type() != vtInt) [[unlikely]] \
      VM_PLAIN();                                                                     \
    bool holds = st[n - 2].asInt() cmp st[n - 1].asInt();                             \
    st.pop();                                                                    \
    st.pop();                                                                    \
    const Step* jump = pc++;                                                          \
    if (holds == (jump->op == uint8_t(Op::JmpNZ)))                                    \
      VM_JUMP(linkStack_.back() + uint32_t(jump->word));                              \
    VM_NEXT();                                                                        \
  }                                                                                   \
  VM_CASE(ConstCmpJmp##name) {                                                        \
    if (st.empty() || VM_TOP.type() != vtInt || !st.hasRoom(1)) [[unlikely]] VM_PLAIN(); \
    bool holds = VM_TOP.asInt() cmp in->word;                                         \
    st.pop();                                                                    \
    const Step* jump = ++pc;                                                          \
    ++pc;                                                                             \
    if (holds == (jump->op == uint8_t(Op::JmpNZ)))                                    \
      VM_JUMP(linkStack_.back() + uint32_t(jump->word));                              \
    VM_NEXT();                                                                        \
  }
    // Makes three handlers for each comparison. The one without a constant has no test for room,
    // since a comparison and a jump push no more than they pop; the two others would begin with a
    // push. All take the jump's base from the link stack, as JmpZ does.
    VM_COMPARISONS(VM_CONST_COMPARE)
#undef VM_CONST_COMPARE
#define VM_LOCAL_CMP_JUMP(name, cmp)                                      \
  VM_CASE(LocalCmpJmp##name) {                                            \
    /* WordPFP k; Load; CInt c; cmp; JmpZ/JmpNZ */                         \
    Value* t = target(STACK_ADDRESS_BASE + fp_ + uint32_t(in->word));     \
    if (!t || t->type() != vtInt || !st.hasRoom(2)) [[unlikely]] VM_PLAIN(); \
    bool holds = t->asInt() cmp (in + 2)->word;                           \
    const Step* jump = in + 4;                                            \
    pc = jump + 1;                                                        \
    if (holds == (jump->op == uint8_t(Op::JmpNZ)))                        \
      VM_JUMP(linkStack_.back() + uint32_t(jump->word));                  \
    VM_NEXT();                                                            \
  }
    VM_COMPARISONS(VM_LOCAL_CMP_JUMP)
#undef VM_LOCAL_CMP_JUMP
    VM_CASE(SavePop) {
      // The address is read with the value already popped, as Save does.
      size_t n = st.size();
      if (n < 2) VM_PLAIN();
      Value* t = target(uint32_t(st[n - 2].asInt()), n - 1);
      // Only equal types are stored here; a value that needs converting goes the plain way through
      // Save.
      if (!t || t->type() != st[n - 1].type()) VM_PLAIN();
      if (t->type() == vtInt) t->assignInt(st[n - 1].asInt());
      else *t = st[n - 1];
      st.pop();
      st.pop();
      ++pc;
      VM_NEXT();
    }
    VM_CASE(AddSave)
    VM_CASE(AddSavePop) {
      // From the top the stack holds y, x and the address. In the plain sequence y and x are gone
      // when the address is resolved, hence the limit n - 2.
      size_t n = st.size();
      if (n < 3) VM_PLAIN();
      Value& y = st[n - 1];
      Value& x = st[n - 2];
      Value* t = target(uint32_t(st[n - 3].asInt()), n - 2);
      if (!t) VM_PLAIN();
      // Nothing is changed before the case is settled, because the plain Add needs both operands
      // untouched.
      if (x.type() == vtInt && y.type() == vtInt && t->type() == vtInt) {
        x.setInt(int32_t(uint32_t(x.asInt()) + uint32_t(y.asInt())));
        t->assignInt(x.asInt());
      } else if (x.type() == vtString && y.type() == vtString && t->type() == vtString &&
                 x.textRecord() && t->textRecord() == x.textRecord() && x.textRecord()->refs == 2 &&
                 x.textLength() != 0 && y.textLength() != 0) {
        // s = s + t: the variable and the operand hold the only references and the
        // variable receives the sum next, so the text can grow in place.
        if (!appendShared(x, *t, y, messages_)) VM_FAIL();
      } else {
        VM_PLAIN();
      }
      st.pop();
      if (in->handler == hAddSavePop) {
        st.pop();
        st.pop();
        pc += 2;
      } else {
        // Without a Pop the sum takes the slot of the address, which is where Save would leave it.
        st[n - 3] = std::move(x);
        st.pop();
        pc += 1;
      }
      VM_NEXT();
    }
    // Takes a frame down in one step. With 20 values, 2 locals and 1 argument, the result is in
    // slot 19, the locals in 17 and 18, the saved frame pointer in 16, the return index in 15 and
    // the argument in 14. The stack is cut to 14 and the result goes into slot 14.
    VM_CASE(Return1) {
      const Step* s = pc;
      size_t locals = 0;
      if (s->op == uint8_t(Op::PopN)) {
        locals = s->word > 0 ? uint32_t(s->word) : 0;
        ++s;
      }
      size_t args = (s + 1)->word > 0 ? uint32_t((s + 1)->word) : 0;
      size_t n = st.size();
      if (n < 3 + locals + args) VM_PLAIN();
      Value& frame = st[n - 2 - locals];
      Value& back = st[n - 3 - locals];
      // Both tags are checked before anything is moved, so on a damaged frame the plain
      // instructions still find the stack whole and show their own message.
      if (frame.type() != vtStackIndex || back.type() != vtAddr) VM_PLAIN();
      // The value also stays in returnValues_, as after the plain sequence: a later Ret without a
      // SetRet of its own pushes it again.
      if (returnValues_.size() == 1) {
        returnValues_.front() = std::move(st[n - 1]);
      } else {
        returnValues_.clear();
        returnValues_.push_back(std::move(st[n - 1]));
      }
      fp_ = uint32_t(frame.asInt());
      if (linkStack_.size() > 1) linkStack_.pop();
      uint32_t to = uint32_t(back.asInt());
      // frame and back refer to slots that are dropped here, so both must have been read by now.
      st.popTo(n - 3 - locals - args);
      const Value& result = returnValues_.front();
      if (result.type() == vtInt) st.pushNew().setInt(result.asInt());  // what its copy is
      else st.push(result);
      if (to == 0) stop_.store(true, std::memory_order_relaxed);
      pc = s + 2;
      VM_JUMP(to);
      VM_NEXT();
    }
    VM_CASE(CallLink) {
      // Decoding made sure the target is a Link inside the program.
      if (!st.hasRoom(2) || !linkStack_.hasRoom(1)) VM_PLAIN();
      uint32_t to = uint32_t(in->word);
      st.pushNew().setTagged(vtAddr, int32_t(VM_INDEX()));
      linkStack_.push(to);
      st.pushNew().setTagged(vtStackIndex, int32_t(fp_));
      // The same sum as in Link, with the operand taken from the Link at the target. That step is
      // then passed over, since its work on the link stack, the saved pointer and fp_ is done.
      fp_ = uint32_t(st.size()) - uint32_t(code[to].word) - 2;
      pc = code + to + 1;
      VM_NEXT();
    }
    VM_CASE(End) {
      // Reported as a bad target, so the message carries the index just past the last instruction
      // and the word "Invalid".
      jumpTo = count;
      goto badTarget;
    }
    VM_CASE(NoHandler) { VM_FAIL(); }

#if !VM_THREADED
      default:
        VM_FAIL();
    }
#endif
  } catch (const StackOverflow&) {
    ip_ = VM_INDEX();
    return runtimeError(ip_ - 1, opcodeName(code[ip_ - 1].op));
  } catch (const std::bad_alloc&) {
    // A failed allocation in any handler, or one thrown out of a builtin, arrives here. Two
    // messages are shown: this one and then the runtime error with the position.
    show(u"Out of Memory !!!");
    ip_ = VM_INDEX();
    return runtimeError(ip_ - 1, opcodeName(code[ip_ - 1].op));
  }

stopped:
  // ip_ is left at the step that would have run next.
  ip_ = VM_INDEX();
  return true;

fail:
  // Handlers fail before they move pc any further, so it is still one past the failing
  // instruction, and for a superinstruction one past the first of its sequence.
  ip_ = VM_INDEX();
  return runtimeError(ip_ - 1, opcodeName(code[ip_ - 1].op));

badTarget:
  // A jump, call or return outside the program; a pending stop still wins.
  ip_ = jumpTo;
  if (stop_.load(std::memory_order_relaxed)) return true;
  return runtimeError(jumpTo, "Invalid");

#undef VM_INDEX
#undef VM_TOP
#undef VM_NEED
#undef VM_JUMP
#undef VM_FAIL
#undef VM_CASE
#undef VM_NEXT
#undef VM_PLAIN
#undef VM_BINARY
#undef VM_BINARY_SLOW
#undef VM_COMPARE
}

}  // namespace vm
