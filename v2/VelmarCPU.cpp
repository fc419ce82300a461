#include "v2/VelmarCPU.h"

#include <algorithm>
#include <new>

#include "v2/Bridge.h"
#include "v2/Convert.h"
#include "v2/Operators.h"
#include "v2/Opcodes.h"

namespace v2 {
namespace {

std::u16string decimal(int64_t v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Globals by the range records: each covers at least one cell from a running
// start; a range that does not end inside the globals changes nothing.
void setUpGlobals(Memory& memory, uint32_t cellCount, const std::vector<GlobalRange>& ranges) {
  uint64_t start = 0;
  for (const GlobalRange& r : ranges) {
    const uint64_t n = std::max<uint32_t>(r.count, 1);
    if (start + n <= cellCount)
      for (uint64_t i = start; i < start + n; ++i) memory.cell(uint32_t(i))->set(r.type, 0);
    start += n;
  }
}

}  // namespace

VelmarCPU::VelmarCPU(const Image& image, Builtins* builtins, vm::RuntimeMessages* messages)
    : layout_(image.layout),
      code_(image.code),
      codeSize_(image.codeSize),
      codeEnd_(std::min<uint32_t>(image.codeSize, uint32_t(image.code.size()))),
      floats_(image.floats),
      pool_(image.pool),
      poolTexts_(image.pool.size(), nullptr),
      builtins_(builtins),
      messages_(messages),
      memory_(addressConstants(image.layout), image.cellCount) {
  // Operands cut off by the end of the code read as zeros.
  code_.resize(code_.size() + 4, 0);
  setUpGlobals(memory_, image.cellCount, image.ranges);
}

VelmarCPU::~VelmarCPU() {
  for (vm::TextRecord* r : poolTexts_) vm::TextRecord::release(r);
}

bool VelmarCPU::error(const char16_t* text, const Value* operand) {
  std::u16string message = u"Program Counter: " + decimal(pc_) + u"\nError: " + text;
  if (operand) message += u"\n<" + std::u16string(operand->text()) + u">";
  if (messages_) messages_->show(message);
  return false;
}

bool VelmarCPU::memoryError(std::u16string text) {
  if (messages_) messages_->show(text);
  return false;
}

Value* VelmarCPU::resolve(uint32_t address) {
  const uint32_t base = constants().stackBase;
  if (address < base) {
    if (Value* v = memory_.cell(address)) return v;
    memoryError(u"Global reference " + decimal(address) + u" out of range\n");
    return nullptr;
  }
  if (address - base < stack_.size()) return &stack_[address - base];
  memoryError(u"Stack reference " + decimal(address - base) + u" out of range\n");
  return nullptr;
}

bool VelmarCPU::load(uint32_t address, vm::Value& out) {
  const uint32_t base = constants().stackBase;
  const bool known = address < base ? address < memory_.size() : address - base < stack_.size();
  if (!known) {
    failAfterBuiltin(address < base ? u"Global reference " + decimal(address) + u" out of range\n"
                                    : u"Stack reference " + decimal(address - base) + u" out of range\n");
    return false;
  }
  out = toV3(*resolve(address));
  return true;
}

bool VelmarCPU::store(uint32_t address, const vm::Value& value) {
  vm::Value probe;
  if (!load(address, probe)) return false;
  *resolve(address) = fromV3(value);
  return true;
}

bool VelmarCPU::free(uint32_t address) {
  if (address == 0 || address >= constants().stackBase) {
    failAfterBuiltin(u"Invalid Pointer: " + decimal(address) + u"\n");
    return false;
  }
  return memory_.free(address);
}

bool VelmarCPU::pushPoolString(uint32_t index) {
  if (index >= pool_.size()) return fault();
  vm::TextRecord*& text = poolTexts_[index];
  if (!text) {
    size_t end = pool_.find(u'\0', index);
    if (end == std::u16string::npos) end = pool_.size();
    try {
      text = vm::TextRecord::make(pool_.data() + index, uint32_t(end - index));
    } catch (const std::bad_alloc&) {
      return error(u"Out of memory while copying a string constant");
    }
  }
  return stack_.push(Value::sharing(text)) || error(u"Stack overflow");
}

bool VelmarCPU::callBuiltin(unsigned slot) {
  return_.setInt(0);
  const int count = builtins_ ? builtins_->argCount(slot) : -1;
  if (count < 0) return error(u"Attempt to call non-present builtin function");
  if (unsigned(count) > args_.size() || unsigned(count) > stack_.size()) return fault();
  for (int i = count - 1; i >= 0; --i) {
    args_[unsigned(i)] = std::move(stack_.top());
    stack_.pop();
  }
  pendingError_.clear();
  const bool ok = builtins_->call(slot, args_.data(), unsigned(count), return_, *this);
  for (Value& a : args_) a.setInt(0);
  if (!pendingError_.empty()) return memoryError(std::move(pendingError_));
  if (!ok) return false;
  return stack_.push(return_) || error(u"Stack overflow");
}

bool VelmarCPU::run() {
  pc_ = 0;
  fp_ = 0;
  stop_.store(false, std::memory_order_relaxed);
  for (Value& r : registers_) r.setInt(0);
  bool ended;
  try {
    ended = loop();
  } catch (const std::bad_alloc&) {
    ended = error(u"Out of memory");  // a text the memory budget had no room for
  }
  for (Value& r : registers_) r.setInt(0);
  return ended;
}

bool VelmarCPU::loop() {
  const uint8_t* code = code_.data();
  auto u8 = [&] { return code[pc_++]; };
  auto u16 = [&] {
    uint32_t v = uint32_t(code[pc_]) << 8 | code[pc_ + 1];
    pc_ += 2;
    return v;
  };
  auto u32 = [&] {
    uint32_t v = uint32_t(code[pc_]) << 24 | uint32_t(code[pc_ + 1]) << 16 | uint32_t(code[pc_ + 2]) << 8 | code[pc_ + 3];
    pc_ += 4;
    return v;
  };
  auto push = [&](Value v) { return stack_.push(std::move(v)) || error(u"Stack overflow"); };
  auto need = [&](uint32_t n) { return stack_.size() >= n; };
  auto binary = [&](BinaryOp op) {
    if (!need(2)) return fault();
    Value& x = stack_[stack_.size() - 2];
    if (Refusal r = applyBinary(op, x, stack_.top())) return error(r.text, r.withOperand ? &x : nullptr);
    stack_.pop();
    return true;
  };
  auto comparison = [&](Comparison c) {
    if (!need(2)) return fault();
    Value& x = stack_[stack_.size() - 2];
    Value& y = stack_.top();
    if (x.tag() == tInt && y.tag() == tInt) {
      const int32_t a = x.asInt(), b = y.asInt();
      bool r = false;
      switch (c) {
        case Comparison::Eq: r = a == b; break;
        case Comparison::NEq: r = a != b; break;
        case Comparison::LT: r = a < b; break;
        case Comparison::LTE: r = a <= b; break;
        case Comparison::GT: r = a > b; break;
        case Comparison::GTE: r = a >= b; break;
      }
      x.setInt(r);
    } else {
      compareInto(c, x, y);
    }
    stack_.pop();
    return true;
  };
  // The constant of the instruction at pc_ (one of opcodes 0 to 4).
  auto constant = [&](uint8_t op, Value& out) {
    switch (Op(op)) {
      case Op::CInt: out = Value::ofInt(int32_t(u32())); return true;
      case Op::CChar: out = Value::ofChar(u8()); return true;
      case Op::CFloat: {
        const uint32_t i = u16();
        if (i >= floats_.size()) return fault();
        out = Value::ofTagged(tFloat, floats_[i]);
        return true;
      }
      case Op::CWord: out = Value::ofInt(int32_t(u16())); return true;
      default: return false;
    }
  };
  auto step = [&](bool increment, bool leaveNew) {
    if (!need(1)) return fault();
    Value* cell = resolve(stack_.top().word());
    if (!cell) return false;
    stack_.top() = *cell;
    if (Refusal r = v2::step(*cell, increment)) return error(r.text, cell);
    if (leaveNew) stack_.top() = *cell;
    return true;
  };

  for (;;) {
    if (pc_ >= codeEnd_) return pc_ >= codeSize_ ? error(u"Out of range") : fault();
    const uint8_t op = u8();
    if (stop_.load(std::memory_order_relaxed)) return true;
    switch (op) {
      case uint8_t(Op::CInt):
        if (!push(Value::ofInt(int32_t(u32())))) return false;
        break;
      case uint8_t(Op::CChar):
      case uint8_t(Op::CFloat):
      case uint8_t(Op::CWord): {
        Value v;
        if (!constant(op, v) || !push(std::move(v))) return false;
        break;
      }
      case uint8_t(Op::CString):
        if (!pushPoolString(u16())) return false;
        break;
      case uint8_t(Op::ToInt):
      case uint8_t(Op::ToChar):
      case uint8_t(Op::ToFloat):
      case uint8_t(Op::ToString):
        if (!need(1)) return fault();
        convert(stack_.top(), uint32_t(op - uint8_t(Op::ToInt)));
        break;
      case uint8_t(Op::Load): {
        if (!need(1)) return fault();
        Value* cell = resolve(stack_.top().word());
        if (!cell) return false;
        stack_.top() = *cell;
        break;
      }
      case uint8_t(Op::Save): {
        if (!need(2)) return fault();
        Value v = std::move(stack_.top());
        stack_.pop();
        Value* cell = resolve(stack_.top().word());
        if (!cell) return false;
        convert(v, cell->tag());
        *cell = v;
        stack_.top() = std::move(v);
        break;
      }
      case uint8_t(Op::Array): {
        if (!need(1)) return fault();
        const int32_t n = stack_.top().asInt();
        stack_.pop();
        if (n < 0) return error(u"Negative array index");
        // The count applies to the next instruction when it pushes a constant.
        if (pc_ >= codeEnd_ || code[pc_] > uint8_t(Op::CWord)) break;
        const uint8_t next = u8();
        if (next == uint8_t(Op::CString)) {
          const uint32_t index = u16();
          for (int32_t i = 0; i < n; ++i)
            if (!pushPoolString(index)) return false;
        } else {
          Value v;
          if (!constant(next, v)) return false;
          for (int32_t i = 0; i < n; ++i)
            if (!push(v)) return false;
        }
        break;
      }
      case uint8_t(Op::LoadReg): {
        const uint32_t r = u16();
        if (r >= registers_.size()) return fault();
        if (!push(registers_[r])) return false;
        break;
      }
      case uint8_t(Op::SaveReg): {
        const uint32_t r = u16();
        if (r >= registers_.size() || !need(1)) return fault();
        registers_[r] = std::move(stack_.top());
        stack_.pop();
        break;
      }
      case uint8_t(Op::IncA): if (!step(true, true)) return false; break;
      case uint8_t(Op::DecA): if (!step(false, true)) return false; break;
      case uint8_t(Op::IncB): if (!step(true, false)) return false; break;
      case uint8_t(Op::DecB): if (!step(false, false)) return false; break;
      case uint8_t(Op::Add): {
        if (!need(2)) return fault();
        Value& x = stack_[stack_.size() - 2];
        Value& y = stack_.top();
        if (x.tag() == tInt && y.tag() == tInt) {
          x.setInt(int32_t(x.word() + y.word()));
          stack_.pop();
        } else if (!binary(BinaryOp::Add)) {
          return false;
        }
        break;
      }
      case uint8_t(Op::Sub): {
        if (!need(2)) return fault();
        Value& x = stack_[stack_.size() - 2];
        Value& y = stack_.top();
        if (x.tag() == tInt && y.tag() == tInt) {
          x.setInt(int32_t(x.word() - y.word()));
          stack_.pop();
        } else if (!binary(BinaryOp::Sub)) {
          return false;
        }
        break;
      }
      case uint8_t(Op::Mult): if (!binary(BinaryOp::Mult)) return false; break;
      case uint8_t(Op::Div): if (!binary(BinaryOp::Div)) return false; break;
      case uint8_t(Op::Mod): if (!binary(BinaryOp::Mod)) return false; break;
      case uint8_t(Op::BAnd): if (!binary(BinaryOp::BAnd)) return false; break;
      case uint8_t(Op::BOr): if (!binary(BinaryOp::BOr)) return false; break;
      case uint8_t(Op::Xor): if (!binary(BinaryOp::Xor)) return false; break;
      case uint8_t(Op::SL): if (!binary(BinaryOp::SL)) return false; break;
      case uint8_t(Op::SR): if (!binary(BinaryOp::SR)) return false; break;
      case uint8_t(Op::Neg):
      case uint8_t(Op::BNot): {
        if (!need(1)) return fault();
        Value& x = stack_.top();
        if (Refusal r = op == uint8_t(Op::Neg) ? negate(x) : bitNot(x))
          return error(r.text, r.withOperand ? &x : nullptr);
        break;
      }
      case uint8_t(Op::Not):
        if (!need(1)) return fault();
        stack_.top().setInt(!truth(stack_.top()));
        break;
      case uint8_t(Op::And):
      case uint8_t(Op::Or): {
        if (!need(2)) return fault();
        const bool y = truth(stack_.top());
        stack_.pop();
        const bool x = truth(stack_.top());
        stack_.top().setInt(op == uint8_t(Op::And) ? (x && y) : (x || y));
        break;
      }
      case uint8_t(Op::Eq): if (!comparison(Comparison::Eq)) return false; break;
      case uint8_t(Op::NEq): if (!comparison(Comparison::NEq)) return false; break;
      case uint8_t(Op::LT): if (!comparison(Comparison::LT)) return false; break;
      case uint8_t(Op::LTE): if (!comparison(Comparison::LTE)) return false; break;
      case uint8_t(Op::GT): if (!comparison(Comparison::GT)) return false; break;
      case uint8_t(Op::GTE): if (!comparison(Comparison::GTE)) return false; break;
      case uint8_t(Op::Jmp): pc_ = u16(); break;
      case uint8_t(Op::JmpZ):
      case uint8_t(Op::JmpNZ): {
        const uint32_t target = u16();
        if (!need(1)) return fault();
        const bool t = truth(stack_.top());
        stack_.pop();
        if (t == (op == uint8_t(Op::JmpNZ))) pc_ = target;
        break;
      }
      case uint8_t(Op::DirectStackCall): {
        if (!need(1)) return fault();
        const Value& t = stack_.top();
        const uint32_t target = t.tag() == tInt || t.tag() == tReturn || t.tag() == tFrame ? t.word() : 0;
        stack_.pop();
        if (!push(Value::ofTagged(tReturn, pc_))) return false;
        pc_ = target;
        break;
      }
      case uint8_t(Op::DirectCall): {
        const uint32_t target = u16();
        if (!push(Value::ofTagged(tReturn, pc_))) return false;
        pc_ = target;
        break;
      }
      case uint8_t(Op::BuiltinCall):
        if (!callBuiltin(u8())) return false;
        break;
      case uint8_t(Op::Ret): {
        const uint32_t n = u8();
        if (!need(1)) return fault();
        if (stack_.top().tag() != tReturn) return error(u"Stack corruption detected");
        const uint32_t back = stack_.top().word();
        stack_.pop();
        if (!need(n)) return fault();
        stack_.popTo(stack_.size() - n);
        if (!push(return_)) return false;
        if (back == 0) return true;
        pc_ = back;
        break;
      }
      case uint8_t(Op::SetRet):
        if (!need(1)) return fault();
        return_ = std::move(stack_.top());
        stack_.pop();
        break;
      case uint8_t(Op::SetRet0): return_.setInt(0); break;
      case uint8_t(Op::Pop):
        if (!need(1)) return fault();
        stack_.pop();
        break;
      case uint8_t(Op::PopN): {
        const uint32_t n = u16();
        if (!need(n)) return fault();
        stack_.popTo(stack_.size() - n);
        break;
      }
      case uint8_t(Op::Link): {
        const uint32_t n = u8();
        if (!push(Value::ofTagged(tFrame, fp_))) return false;
        fp_ = stack_.size() - n - 2;
        break;
      }
      case uint8_t(Op::UnLink):
        if (!need(1)) return fault();
        if (stack_.top().tag() != tFrame) return error(u"Stack corruption detected");
        fp_ = stack_.top().word();
        stack_.pop();
        break;
      case uint8_t(Op::Halt): return true;
      case uint8_t(Op::Swap):
        if (!need(2)) return fault();
        std::swap(stack_.top(), stack_[stack_.size() - 2]);
        break;
      case uint8_t(Op::Nop):
      case uint8_t(Op::NopAlt): break;
      case uint8_t(Op::NopWord): pc_ += 2; break;
      case uint8_t(Op::WordPFP): {
        const uint32_t k = u16();
        const uint32_t base = layout_ == Layout::late ? constants().stackBase : 0;
        if (!push(Value::ofInt(int32_t(base + fp_ + k)))) return false;
        break;
      }
      default: return error(u"opcode undefined ");
    }
  }
}

}  // namespace v2
