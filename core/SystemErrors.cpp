#include "SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace gjj {

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "文件或文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有权限";
    case ENOSPC:
      return "磁盘已满，没有剩余空间";
    case EDQUOT:
      return "超出了磁盘配额，没有剩余空间";
    case EFBIG:
      return "文件太大，超出了系统允许的文件大小";
    case EROFS:
      return "这是只读的文件系统，不能写入";
    case ELOOP:
      return "符号链接过多，可能是循环链接";
    case EIO:
      return "输入/输出错误，磁盘或设备可能有故障";
    case EISDIR:
      return "这是一个目录";
    case ENOTDIR:
      return "路径中的某一部分不是目录";
    case ENAMETOOLONG:
      return "文件名太长";
    case EEXIST:
      return "文件已存在";
    case EMFILE:
    case ENFILE:
      return "打开的文件过多";
    case ENOMEM:
      return "内存不足";
    case EBUSY:
    case ETXTBSY:
      return "文件或设备正被占用";
    case ENXIO:
    case ENODEV:
      return "设备不存在或不可用";
    case EXDEV:
      return "不能跨文件系统移动文件";
    case EAGAIN:
      return "资源暂时不可用，请稍后再试";
    case EINVAL:
      return "无效的文件名或操作";
    case ESTALE:
      return "网络文件系统上的文件已失效";
    case EINTR:
      return "操作被中断";
    default:
      break;
  }
  return "系统错误 " + std::to_string(error) + "（" + std::strerror(error) + "）";
}

std::string OutOfMemoryText() {
  return SystemErrorText(ENOMEM) + "，未能完成：请关闭其他程序，或把计算改小后再试";
}

}  // namespace gjj
